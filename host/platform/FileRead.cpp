#include "host/platform/FileRead.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fmt/format.h>

namespace host {
namespace {
std::optional<std::string> Read(const std::filesystem::path& file, size_t limit, std::string& problem) {
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        problem = "cannot open: no such file";
        return std::nullopt;
    }
    if (ec) {
        problem = fmt::format("cannot open: {}", ec.message());
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        problem = "cannot open: not a regular file";
        return std::nullopt;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) {
        problem = fmt::format("cannot open: {}", std::strerror(errno));
        return std::nullopt;
    }
    // Read in chunks up to the limit rather than trusting the size: the file may grow meanwhile.
    std::string text;
    char chunk[1 << 16];
    for (;;) {
        size_t got = std::fread(chunk, 1, sizeof chunk, in.get());
        if (got > limit - text.size()) {
            problem = fmt::format("is more than the limit of {} bytes", limit);
            return std::nullopt;
        }
        text.append(chunk, got);
        if (got < sizeof chunk) break;
    }
    if (std::ferror(in.get())) {
        problem = "read error";
        return std::nullopt;
    }
    return text;
}
}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string* error,
                                         size_t limit) {
    std::string problem;
    auto text = Read(file, limit, problem);
    if (!text && error) *error = std::move(problem);
    return text;
}

}  // namespace host
