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
// Decodes one or more concatenated GZIP members; returns the bytes produced. Throws ArchiveError
// for anything that is not a complete GZIP stream, and as soon as the output passes `cap`.
std::uint64_t GzipDecode(const ByteSource& in, const ByteSink& out, std::uint64_t cap);

// One BZIP2 stream with the largest block size (900 k).
void Bzip2Encode(const ByteSource& in, const ByteSink& out);
// As GzipDecode, for one or more concatenated BZIP2 streams.
std::uint64_t Bzip2Decode(const ByteSource& in, const ByteSink& out, std::uint64_t cap);

}  // namespace NembraEngine::ArchiveStreams
