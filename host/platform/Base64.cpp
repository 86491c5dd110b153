/*
 * Converts bytes to Base64 and back, collecting 24 bits in one integer for three bytes or four
 * characters. Encode looks up each 6-bit slice in the alphabet; Decode reverses that through a
 * table built from the same alphabet at compile time. Decode accepts only the exact text Encode
 * would produce for the resulting bytes.
 */
#include "host/platform/Base64.h"

#include <array>
#include <cstdint>

namespace host {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kInvalid = -1;

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    // Zero is the value of 'A', so unused entries need a mark of their own.
    for (auto& v : table) v = kInvalid;
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto kDecode = MakeDecodeTable();

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // "Man" becomes 0x4D616E, whose slices 19, 22, 5 and 46 give "TWFu". The casts stop bytes
        // from 0x80 up from being sign-extended over their neighbours.
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16 |
                          static_cast<unsigned char>(bytes[i + 1]) << 8 |
                          static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero bits: "M" becomes 0x4D0000, slices 19 and 16, hence
        // "TQ==".
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // The length is a non-zero multiple of 4 here, so the second last character exists.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

    std::string out;
    out.reserve(text.size() / 4 * 3);
    const size_t dataChars = text.size() - padding;
    std::uint32_t group = 0;
    for (size_t i = 0; i < dataChars; ++i) {
        std::int8_t v = kDecode[static_cast<unsigned char>(text[i])];
        if (v == kInvalid) return std::nullopt;  // also catches '=' before the end
        group = group << 6 | static_cast<std::uint32_t>(v);
        if (i % 4 == 3) {
            out += static_cast<char>(group >> 16 & 0xFF);
            out += static_cast<char>(group >> 8 & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
        }
    }
    if (padding == 2) {
        // Two characters carry 12 bits for one byte. "TQ==" gives 0x4D0, so the low 4 bits are
        // zero and the byte is 0x4D; "TR==" gives 0x4D1 and is refused.
        if (group & 0xF) return std::nullopt;  // bits that no byte carries must be zero
        out += static_cast<char>(group >> 4 & 0xFF);
    } else if (padding == 1) {
        // Three characters carry 18 bits for two bytes, which leaves 2 bits over.
        if (group & 0x3) return std::nullopt;
        out += static_cast<char>(group >> 10 & 0xFF);
        out += static_cast<char>(group >> 2 & 0xFF);
    }
    return out;
}

}  // namespace host
