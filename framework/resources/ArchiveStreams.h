// GZIP and BZIP2 stream codecs behind SZipHelper, on pull sources and push sinks so that
// files, memory buffers and fuzzers drive the same code. Relies on zlib and libbz2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>

namespace NembraEngine::ArchiveStreams {

// The most a single stream or archive may expand to unless the caller says otherwise.
inline constexpr std::uint64_t kDefaultOutputCap = 512ull * 1024 * 1024;

// Below the size cap, a bomb is told by its ratio: past the floor, output may be at most
// kMaxExpansion times the compressed size. The content this game ships stays far inside:
// bundles, pictures, sounds and videos are compressed already (near 1:1), and its largest text,
// a pretty-printed scene, packs below 80:1 even with BZIP2; anything smaller than the floor
// may expand as it likes.
inline constexpr std::uint64_t kExpansionFloor = 32ull * 1024 * 1024;
inline constexpr std::uint64_t kMaxExpansion = 100;

// What `compressedBytes` of stream or archive may expand to: the larger of the floor and
// kMaxExpansion times its size, never more than `sizeCap`.
std::uint64_t ExpansionLimit(std::uint64_t compressedBytes, std::uint64_t sizeCap = kDefaultOutputCap);

// Output leaves the decoders in chunks of at most this many bytes.
inline constexpr std::size_t kDecodeChunk = 4096;

// Fills at most `capacity` bytes of `buffer` and returns how many; 0 means the input ended.
using ByteSource = std::function<std::size_t(char* buffer, std::size_t capacity)>;
// Takes one chunk of output; throws to stop.
using ByteSink = std::function<void(const char* data, std::size_t size)>;

// A malformed stream or archive, or output over the cap; what() is the cause.
class ArchiveError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads from a buffer that must outlive the source.
ByteSource MemorySource(std::span<const std::uint8_t> bytes);

// One GZIP member (RFC 1952) holding `data`.
void GzipEncode(std::span<const std::uint8_t> data, const ByteSink& out);
// Decodes one or more concatenated GZIP members; returns the bytes produced. Zero bytes after
// the last member are padding and ignored, as the gzip and bzip2 tools ignore them. Throws
// ArchiveError for anything else that is not a complete GZIP stream (other bytes after the last
// member too), and as soon as the output passes `cap`.
std::uint64_t GzipDecode(const ByteSource& in, const ByteSink& out, std::uint64_t cap);

// One BZIP2 stream with the largest block size (900 k).
void Bzip2Encode(const ByteSource& in, const ByteSink& out);
// As GzipDecode, for one or more concatenated BZIP2 streams.
std::uint64_t Bzip2Decode(const ByteSource& in, const ByteSink& out, std::uint64_t cap);

}  // namespace NembraEngine::ArchiveStreams
