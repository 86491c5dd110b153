// Standard Base64 (A-Z a-z 0-9 + /, '=' padding, no line breaks), as the profile file uses.
// Decoding is strict so that a damaged file is noticed instead of half read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

class Base64 {
  public:
    static std::string Encode(std::string_view bytes);
    // nullopt for a character outside the alphabet (white space and line breaks included), a length
    // that is not a multiple of 4, misplaced or excess '=', or stray bits in the last group.
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace host
