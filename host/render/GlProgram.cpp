/*
 * Builds a GL program from a vertex and a fragment source, each compiled with the version line and
 * the defines in front. A GL context must be current. Failures leave no shader or program behind.
 */
#include "host/render/GlProgram.h"

namespace host::gl {

namespace {

GLuint Compile(GLenum kind, const std::string& source, std::string* error) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        *error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint LinkProgram(const std::string& vs, const std::string& fs, std::string* error,
                   const std::string& defines) {
    // The parts are joined as they stand, so defines must end with its own newline.
    GLuint v = Compile(GL_VERTEX_SHADER, kVersion + defines + vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, kVersion + defines + fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL keeps an attached shader until its program goes, so deleting here just hands both over to
    // the program's lifetime.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        *error = log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace host::gl
