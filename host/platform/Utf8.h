// UTF-8 checks for text that comes from outside (files, the network).
#pragma once

#include <string>
#include <string_view>

namespace host {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
// The bytes with each malformed sequence replaced by U+FFFD; the result is always valid UTF-8.
std::string SanitizeUtf8(std::string_view bytes);

}  // namespace host
