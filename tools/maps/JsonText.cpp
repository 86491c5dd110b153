/*
 * Turns JSON values into text that stays the same for the same content. Write walks down an object
 * tree and asks IsTree at each value whether to open it or dump it whole. ToText starts that walk
 * at indent 0 and does no rounding, so callers round their numbers beforehand.
 */
#include "tools/maps/JsonText.h"

#include <cmath>

namespace gulpan_maps {

double Round3(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    // -0.0004 scales to -0.4 and rounds to -0, which compares equal to 0 and is replaced by 0.0.
    return r == 0 ? 0.0 : r;
}

Json Vec3(double x, double y, double z) {
    return Json::array({Round3(x), Round3(y), Round3(z)});
}

Json Vec2(double x, double y) {
    return Json::array({Round3(x), Round3(y)});
}

namespace {

bool IsTree(const Json& j) {
    if (!j.is_object()) return false;
    for (const char* key : {"children", "objects"}) {
        const auto it = j.find(key);
        if (it != j.end() && it->is_array() && !it->empty()) return true;
    }
    return false;
}

void Write(const Json& j, int indent, std::string& out) {
    if (!IsTree(j)) {
        out += j.dump();
        return;
    }
    const std::string pad(std::size_t(indent + 2), ' ');
    out += "{\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += pad + Json(it.key()).dump() + ": ";
        const bool list = (it.key() == "children" || it.key() == "objects") && it->is_array() && !it->empty();
        if (!list) {
            out += it->dump();
            continue;
        }
        out += "[\n";
        for (std::size_t i = 0; i < it->size(); ++i) {
            out += pad + "  ";
            // The caller has already written the element's leading spaces, so indent serves the
            // lines after the first: a tree at indent 0 puts its elements at column 4.
            Write((*it)[i], indent + 4, out);
            out += i + 1 < it->size() ? ",\n" : "\n";
        }
        out += pad + "]";
    }
    out += "\n" + std::string(std::size_t(indent), ' ') + "}";
}

}  // namespace

std::string ToText(const Json& document) {
    std::string out;
    Write(document, 0, out);
    out += "\n";
    return out;
}

}  // namespace gulpan_maps
