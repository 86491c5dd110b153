// Compiling and linking the renderers' shader programs. Sources come without their version
// line: it is put first here, so that a GLES 3.0 build swaps this one line.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace host::gl {

inline constexpr const char* kVersion = "#version 330 core\n";

// A linked program, or 0 with the compiler's or linker's log in *error. defines: lines put
// right after the version line.
GLuint LinkProgram(const std::string& vs, const std::string& fs, std::string* error,
                   const std::string& defines = "");

}  // namespace host::gl
