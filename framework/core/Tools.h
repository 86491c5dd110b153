// File and text helpers of the framework: MD5 digests (OpenSSL's EVP), title case, and a
// search for a file by its name without extension.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace NembraEngine {

class Tools {
  public:
    Tools() = delete;

    // MD5 of the file's bytes as 32 lower-case hex digits. Throws std::runtime_error
    // "md5file() fail, error:" + cause when the file cannot be read.
    static std::string Md5File(const std::filesystem::path& file);
    // MD5 of the bytes as 32 lower-case hex digits.
    static std::string Md5Hex(std::string_view bytes);

    // The first character upper-cased, the rest kept. Only ASCII letters change case;
    // other first characters (Chinese, digits) stay as they are.
    static std::string ToUpTitle(const std::string& content);

    // Full path of the first file below path, in every sub-folder, whose name without its
    // last extension equals name; "" when there is none. recursive is accepted and ignored:
    // the search always goes down. Files of a folder come before its sub-folders, both in
    // name order, so the answer does not depend on the file system's listing order.
    static std::string FindFileByName(const std::filesystem::path& path, const std::string& name,
                                      bool recursive);
};

}  // namespace NembraEngine
