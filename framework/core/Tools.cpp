/*
 * Computes MD5 digests of files and byte strings, capitalises a first letter, and searches a
 * folder tree for a file by its stem. Both digest functions feed a local Md5 object and then take
 * its hex form, with failures leaving as exceptions. The search, in contrast, reports a missing
 * folder or file as an empty string, and FindIn calls itself for each sub-folder until one returns
 * a path.
 */
#include "framework/core/Tools.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "framework/core/Log.h"

namespace NembraEngine {
namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextDeleter>;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Feeds bytes into an MD5 digest; every step reports failure with what went wrong.
class Md5 {
  public:
    Md5() : ctx_(EVP_MD_CTX_new()) {
        // If this throws, the already built ctx_ member still frees the context.
        if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) != 1) {
            throw std::runtime_error("MD5 digest unavailable");
        }
    }
    void Update(const void* data, size_t size) {
        if (EVP_DigestUpdate(ctx_.get(), data, size) != 1) throw std::runtime_error("MD5 update failed");
    }
    std::string HexDigest() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(ctx_.get(), digest.data(), &length) != 1) {
            throw std::runtime_error("MD5 final failed");
        }
        static constexpr char kHex[] = "0123456789abcdef";
        std::string hex;
        // Two digits per byte: the 16 bytes of an MD5 digest become 32 characters.
        hex.reserve(length * 2);
        for (unsigned int i = 0; i < length; ++i) {
            // High half first, so the byte 0x3A becomes "3a".
            hex += kHex[digest[i] >> 4];
            hex += kHex[digest[i] & 0x0F];
        }
        return hex;
    }

  private:
    DigestContext ctx_;
};

std::string NameWithoutExtension(const std::string& fileName) {
    // Just the last extension goes: "a.tar.gz" gives "a.tar", a name without a dot stays whole,
    // and ".cfg" gives an empty string.
    size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

// Depth-first: this folder's files, then its sub-folders, each group in name order.
// Links to folders are not followed, so a link loop cannot trap the walk.
std::string FindIn(const std::filesystem::path& folder, const std::string& name) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    std::error_code ec;
    // With an error code instead of exceptions, a folder that cannot be listed ends its own loop,
    // and the search goes on with what was gathered.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code kindError;
        if (entry.is_symlink(kindError)) {
            // is_regular_file looks through the link, so a link to a file is a candidate while a
            // link to a folder is dropped.
            if (entry.is_regular_file(kindError)) files.push_back(entry.path());
        } else if (entry.is_directory(kindError)) {
            folders.push_back(entry.path());
        } else if (entry.is_regular_file(kindError)) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& file : files) {
        if (NameWithoutExtension(file.filename().string()) == name) {
            return fs::absolute(file, ec).string();
        }
    }
    for (const fs::path& sub : folders) {
        std::string found = FindIn(sub, name);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace

std::string Tools::Md5File(const std::filesystem::path& file) {
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        // Saved at once, since building the message may change errno.
        const int cause = errno;
        throw std::runtime_error("md5file() fail, error:cannot open " + file.string() + ": " +
                                 std::strerror(cause));
    }
    Md5 md5;
    std::vector<unsigned char> buffer(64 * 1024);
    while (true) {
        size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (n > 0) md5.Update(buffer.data(), n);
        // A short read means end of file or an error, and ferror tells which. A file of exactly 64
        // KiB takes a second read that returns 0.
        if (n < buffer.size()) {
            if (std::ferror(in.get())) {
                const int cause = errno;
                throw std::runtime_error("md5file() fail, error:cannot read " + file.string() + ": " +
                                         std::strerror(cause));
            }
            break;
        }
    }
    return md5.HexDigest();
}

std::string Tools::Md5Hex(std::string_view bytes) {
    Md5 md5;
    md5.Update(bytes.data(), bytes.size());
    return md5.HexDigest();
}

std::string Tools::ToUpTitle(const std::string& content) {
    if (content.empty()) return content;
    std::string title = content;
    // The explicit range ignores the locale and leaves the bytes of multi-byte characters
    // untouched.
    if (title[0] >= 'a' && title[0] <= 'z') title[0] = static_cast<char>(title[0] - 'a' + 'A');
    return title;
}

std::string Tools::FindFileByName(const std::filesystem::path& path, const std::string& name,
                                  bool recursive) {
    std::error_code ec;
    // The overload with an error code returns false for a missing or unreadable path instead of
    // throwing.
    if (!std::filesystem::is_directory(path, ec)) {
        Log::Warning("FindFileByName: no folder ", path.string());
        return {};
    }
    return FindIn(path, name);
}

}  // namespace NembraEngine
