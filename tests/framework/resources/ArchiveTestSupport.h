// Shared by the archive tests: scratch folders, whole-file reads and writes, and a tiny ZIP
// writer and directory reader of our own so tests can forge archives libzip would not write.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/resources/SZipHelper.h"

namespace archivetest {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    // The random number separates test processes that run side by side, and the counter separates
    // folders within one process.
    TempFolder() {
        static std::atomic<int> counter{0};
        std::random_device device;
        path_ = fs::temp_directory_path() /
                ("gulpan-archive-test-" + std::to_string(device()) + "-" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The overload with an error code reports failure without throwing, which matters because
        // an exception leaving a destructor ends the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would name the same folder, and whichever object died first would delete it under the
    // other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return path_; }
    fs::path operator/(const fs::path& relative) const { return path_ / relative; }

  private:
    fs::path path_;
};

// Creates missing parent folders and replaces earlier content. The stream closes on return, so the
// file can be read right after.
inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string, the same as an empty file, so check for
// existence separately where that matters.
inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file and link below root, as generic relative paths.
inline std::set<std::string> FilesBelow(const fs::path& root) {
    std::set<std::string> files;
    // is_directory follows links, so a link to a folder needs the second check to be listed. The
    // iterator does not descend into such links, and empty folders leave no trace in the result.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory() || entry.is_symlink())
            files.insert(entry.path().lexically_relative(root).generic_string());
    return files;
}

// Bytes that do not compress: a fixed linear congruential sequence.
inline std::string NoiseBytes(std::size_t size, std::uint32_t seed = 12345) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        // Unsigned arithmetic wraps at 32 bits by definition, so a seed gives the same bytes on
        // every platform. The top byte is used because the low bits of such a sequence repeat
        // after short periods.
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// Covers NUL, line ends and bytes above 127, which text handling could damage; 20 repeats make
// 5120 bytes.
inline std::string AllByteValues(int repeats) {
    std::string bytes;
    for (int r = 0; r < repeats; ++r)
        for (int v = 0; v < 256; ++v) bytes.push_back(static_cast<char>(v));
    return bytes;
}

// Lowers the decompression cap for one test.
class OutputCapGuard {
  public:
    // The old cap is saved in the initializer, before the body overwrites it. The setting is
    // shared by the whole process, so guards should nest, with the last one made destroyed first.
    explicit OutputCapGuard(std::uint64_t cap) : saved_(NembraEngine::SZipHelper::MaxOutputBytes) {
        NembraEngine::SZipHelper::MaxOutputBytes = cap;
    }
    ~OutputCapGuard() { NembraEngine::SZipHelper::MaxOutputBytes = saved_; }

  private:
    std::uint64_t saved_;
};

// The table holds the effect of each byte value on the reflected CRC-32 used by ZIP and GZIP,
// built once on first use. Empty input gives 0, and "123456789" gives 0xCBF43926.
inline std::uint32_t Crc32(const std::string& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// One entry as it should appear in the archive, whether consistent or not. Flags and method change
// only the headers, so bit 0 can claim encryption over plain data; when deflate is set, method is
// ignored.
struct StoredEntry {
    std::string name;
    std::string data;
    std::optional<std::uint32_t> declaredSize;  // a lie about the uncompressed size
    std::uint32_t method = 0;                   // written as is, the data is stored regardless
    std::uint32_t flags = 0;
    bool deflate = false;  // deflate the data and say so (method 8), instead of storing it
};

// Raw deflate data: a GZIP member without its 10-byte header and 8-byte trailer.
inline std::string RawDeflate(const std::string& data) {
    std::string member;
    NembraEngine::ArchiveStreams::GzipEncode(
        {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()},
        [&](const char* p, std::size_t n) { member.append(p, n); });
    // Drops 10 bytes in front and 8 behind: a member of 30 bytes leaves 12. This relies on a
    // header without optional fields such as a file name.
    return member.substr(10, member.size() - 18);
}

namespace detail {
// ZIP stores numbers low byte first, so 0x04034b50 comes out as 50 4b 03 04, or "PK" and two
// control bytes. Bits above the low 16 are dropped.
inline void Put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}
inline void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}
// The casts stop bytes above 127 from turning negative where char is signed. An offset past the
// end throws std::out_of_range through at().
inline std::uint32_t Get16(const std::string& in, std::size_t at) {
    return static_cast<unsigned char>(in.at(at)) | (static_cast<unsigned char>(in.at(at + 1)) << 8);
}
inline std::uint32_t Get32(const std::string& in, std::size_t at) {
    return Get16(in, at) | (Get16(in, at + 2) << 16);
}
}  // namespace detail

// An archive written field by field; the data goes in as given (stored unless told otherwise).
inline std::string BuildStoredZip(const std::vector<StoredEntry>& entries, const std::string& comment = "") {
    using detail::Put16;
    using detail::Put32;
    // Local headers with their data and the central directory grow side by side and are joined at
    // the end. Since body comes first in the archive, its size before an entry is that entry's
    // final offset: "a" holding "hi" takes 30 + 1 + 2 bytes, so the next entry starts at 33.
    std::string body;
    std::string directory;
    for (const StoredEntry& entry : entries) {
        std::uint32_t offset = static_cast<std::uint32_t>(body.size());
        // Taken over the uncompressed data, as ZIP requires, so the checksum stays right even when
        // the declared size lies.
        std::uint32_t crc = Crc32(entry.data);
        const std::string payload = entry.deflate ? RawDeflate(entry.data) : entry.data;
        std::uint32_t method = entry.deflate ? 8 : entry.method;
        auto size = static_cast<std::uint32_t>(payload.size());
        // Only the uncompressed size can be falsified, and the same value goes into both headers.
        // The compressed size always matches the payload.
        std::uint32_t declared = entry.declaredSize.value_or(static_cast<std::uint32_t>(entry.data.size()));
        auto nameSize = static_cast<std::uint32_t>(entry.name.size());

        Put32(body, 0x04034b50);
        Put16(body, 20);
        Put16(body, entry.flags);
        Put16(body, method);
        Put16(body, 0);
        Put16(body, 0x21);  // 1980-01-01
        Put32(body, crc);
        Put32(body, size);
        Put32(body, declared);
        Put16(body, nameSize);
        Put16(body, 0);
        body += entry.name;
        body += payload;

        // Repeats the local header's values in the 46-byte central layout, whose field order
        // ReadZipDirectory depends on.
        Put32(directory, 0x02014b50);
        Put16(directory, 20);
        Put16(directory, 20);
        Put16(directory, entry.flags);
        Put16(directory, method);
        Put16(directory, 0);
        Put16(directory, 0x21);
        Put32(directory, crc);
        Put32(directory, size);
        Put32(directory, declared);
        Put16(directory, nameSize);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, offset);
        directory += entry.name;
    }
    // The 22-byte end record gives the directory's size and then its start, which equals the size
    // of body. Entry count and comment length are 16-bit fields, so both must stay at or below
    // 65535.
    std::string out = body + directory;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put32(out, static_cast<std::uint32_t>(directory.size()));
    Put32(out, static_cast<std::uint32_t>(body.size()));
    Put16(out, static_cast<std::uint32_t>(comment.size()));
    out += comment;
    return out;
}

struct CentralRecord {
    std::string name;
    std::uint32_t flags = 0;   // bit 0: encrypted
    std::uint32_t method = 0;  // 0 stored, 8 deflated
};

struct ZipDirectory {
    std::vector<CentralRecord> entries;
    std::string comment;
};

// Entry names, flags and methods from the central directory, and the archive comment.
inline ZipDirectory ReadZipDirectory(const std::string& bytes) {
    using detail::Get16;
    using detail::Get32;
    ZipDirectory result;
    // No end record fits into fewer than 22 bytes. Both this and a missing signature give an empty
    // result, not an error.
    if (bytes.size() < 22) return result;
    // The search runs backwards because a comment may follow the record: one of 5 bytes means five
    // steps back.
    std::size_t end = bytes.size() - 22;
    while (Get32(bytes, end) != 0x06054b50) {
        if (end == 0) return result;
        --end;
    }
    std::uint32_t count = Get16(bytes, end + 10);
    std::size_t at = Get32(bytes, end + 16);
    result.comment = bytes.substr(end + 22, Get16(bytes, end + 20));
    for (std::uint32_t i = 0; i < count; ++i) {
        // A wrong signature ends the walk but keeps the entries read so far, so the result can be
        // shorter than the count promised.
        if (Get32(bytes, at) != 0x02014b50) break;
        CentralRecord record;
        record.flags = Get16(bytes, at + 8);
        record.method = Get16(bytes, at + 10);
        std::uint32_t nameSize = Get16(bytes, at + 28);
        std::uint32_t extraSize = Get16(bytes, at + 30);
        std::uint32_t commentSize = Get16(bytes, at + 32);
        record.name = bytes.substr(at + 46, nameSize);
        result.entries.push_back(record);
        // Name, extra field and comment vary in length, so all three sizes are needed to land on
        // the next record.
        at += 46 + nameSize + extraSize + commentSize;
    }
    return result;
}

}  // namespace archivetest
