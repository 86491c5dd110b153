// Content JSON as the tool writes it: object trees one object to a line, so that a diff of a
// regenerated map shows which objects moved; numbers rounded so that text is stable.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace gulpan_maps {

using Json = nlohmann::ordered_json;

// Rounded to 1/1000 (and -0 written as 0).
double Round3(double v);
Json Vec3(double x, double y, double z);
Json Vec2(double x, double y);

// Objects with a "children" or "objects" list open over several lines, each element on its own
// line; everything else stays on one line. Ends with a line break.
std::string ToText(const Json& document);

}  // namespace gulpan_maps
