#include "host/platform/Json.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace host {

std::optional<OrderedJson> ParseJson(std::string_view text, std::string* error) {
    try {
        return OrderedJson::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

namespace {

bool HasNonFinite(const OrderedJson& value) {
    if (value.is_number_float()) return !std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const OrderedJson& item : value) {
            if (HasNonFinite(item)) return true;
        }
    }
    return false;
}

void MakeFinite(OrderedJson& value) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isnan(d))
            value = 0.0;
        else if (std::isinf(d))
            value = d > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
        return;
    }
    if (value.is_structured()) {
        for (OrderedJson& item : value) MakeFinite(item);
    }
}

}  // namespace

std::string ToCompactJson(const OrderedJson& value) {
    try {
        // The copy is made only for the rare value that needs mending.
        if (HasNonFinite(value)) {
            OrderedJson finite = value;
            MakeFinite(finite);
            return finite.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
        }
        return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    } catch (const std::exception&) {
        return {};  // only an allocation failure gets here
    }
}

OrderedJson JsonFromFloat(float value) {
    // JSON has no such numbers; null would not read back as a float.
    if (std::isnan(value)) return 0.0;
    if (std::isinf(value))
        value = value > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
    // The float's shortest decimal, read back as a double: the double's own shortest form is then that text.
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0.0;
    auto read = std::from_chars(buffer, written.ptr, shortest);  // locale-free, unlike strtod
    if (written.ec != std::errc() || read.ec != std::errc()) return static_cast<double>(value);
    return shortest;
}

}  // namespace host
