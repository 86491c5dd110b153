// The analytics stand-in's lines written so far, parsed; a line that is not JSON is skipped.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "host/platform/Json.h"
#include "host/services/NativeSdk.h"

namespace testsupport {

inline std::vector<host::OrderedJson> AnalyticsLines() {
    std::vector<host::OrderedJson> lines;
    std::ifstream in(host::NativeSdk::AnalyticsPath());
    for (std::string line; std::getline(in, line);)
        if (auto json = host::ParseJson(line)) lines.push_back(std::move(*json));
    return lines;
}

}  // namespace testsupport
