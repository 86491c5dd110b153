#include "host/platform/Json.h"

#include <charconv>
#include <cmath>

namespace host {

std::optional<OrderedJson> ParseJson(std::string_view text, std::string* error) {
    try {
        return OrderedJson::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string ToCompactJson(const OrderedJson& value) {
    try {
        return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    } catch (const std::exception&) {
        return {};  // only an allocation failure gets here
    }
}

OrderedJson JsonFromFloat(float value) {
    if (!std::isfinite(value))
        return static_cast<double>(value);  // written as null, as JSON has no such number
    // The float's shortest decimal, read back as a double: the double's own shortest form is then that text.
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0.0;
    auto read = std::from_chars(buffer, written.ptr, shortest);  // locale-free, unlike strtod
    if (written.ec != std::errc() || read.ec != std::errc()) return static_cast<double>(value);
    return shortest;
}

}  // namespace host
