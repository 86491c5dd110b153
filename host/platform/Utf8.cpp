#include "host/platform/Utf8.h"

#include <cstddef>
#include <cstdint>

namespace host {
namespace {

// Length of the well-formed sequence starting at i, or 0 when it is malformed; *next is where
// reading goes on (after the sequence, or at the byte that broke it).
size_t Sequence(std::string_view b, size_t i, size_t* next) {
    const auto lead = static_cast<uint8_t>(b[i]);
    if (lead < 0x80) {
        *next = i + 1;
        return 1;
    }
    size_t need = 0;
    uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        if (lead == 0xE0) lo = 0xA0;  // no overlong forms
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        *next = i + 1;
        return 0;
    }
    size_t j = i + 1;
    for (size_t k = 0; k < need; ++k, ++j) {
        const uint8_t lower = k == 0 ? lo : 0x80;
        const uint8_t upper = k == 0 ? hi : 0xBF;
        if (j >= b.size() || static_cast<uint8_t>(b[j]) < lower || static_cast<uint8_t>(b[j]) > upper) {
            *next = j;
            return 0;
        }
    }
    *next = j;
    return need + 1;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0, next = 0; i < bytes.size(); i = next) {
        if (Sequence(bytes, i, &next) == 0) return false;
    }
    return true;
}

std::string SanitizeUtf8(std::string_view bytes) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0, next = 0; i < bytes.size(); i = next) {
        size_t length = Sequence(bytes, i, &next);
        if (length) {
            out.append(bytes.data() + i, length);
        } else {
            // The malformed prefix becomes one replacement.
            out += kReplacement;
        }
    }
    return out;
}

}  // namespace host
