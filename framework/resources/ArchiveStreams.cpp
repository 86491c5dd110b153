/*
 * Packs and unpacks GZIP and BZIP2 data in chunks, pulling input from a span or a ByteSource and
 * pushing results to a ByteSink, so a large stream needs no large buffer here. A source that
 * returns 0 has ended. Both decoders accept several streams back to back followed by zero padding,
 * and count the output of them all against one cap. Errors surface as ArchiveError, by which time
 * the sink may already have taken part of the output; the wrapper structs release the library
 * state on the way out.
 */
#include "framework/resources/ArchiveStreams.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include <bzlib.h>
#include <fmt/format.h>
#include <zlib.h>

namespace NembraEngine::ArchiveStreams {
namespace {

// Input read size, and also the output chunk of both encoders; the decoders hand out pieces of up
// to kDecodeChunk.
constexpr std::size_t kInputChunk = 16 * 1024;
constexpr int kGzipWindowBits = 15 + 16;  // 32 k window, GZIP wrapper only (no raw zlib, no guessing)

// Padding after the last stream (a tape or storage block filled up) is zeros and nothing else.
void CheckPadding(const char* data, std::size_t size, const char* kind) {
    // The decoders call this again for each later chunk, so a nonzero byte far behind the first
    // zero is still caught.
    if (std::any_of(data, data + size, [](char c) { return c != 0; }))
        throw ArchiveError(
            fmt::format("{} stream is followed by bytes that are neither a stream nor padding", kind));
}

// Runs before a chunk goes to the sink, so the sink never receives more than cap bytes. Exactly
// cap bytes still pass.
void CountOutput(std::uint64_t& total, std::size_t produced, std::uint64_t cap) {
    total += produced;
    if (total > cap) throw ArchiveError(fmt::format("output passes the limit of {} bytes", cap));
}

// zlib's internal state points back at its z_stream, so this object must stay where it was built:
// do not copy or move it.
struct InflateStream {
    // Zeroed because inflateInit2 reads the allocator hooks and the input fields: null hooks
    // select zlib's own allocator, and no input is pending.
    z_stream zs{};
    InflateStream() {
        if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) throw ArchiveError("cannot start the GZIP decoder");
    }
    ~InflateStream() { inflateEnd(&zs); }
};

struct DeflateStream {
    z_stream zs{};
    DeflateStream() {
        if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK)
            throw ArchiveError("cannot start the GZIP encoder");
    }
    ~DeflateStream() { deflateEnd(&zs); }
};

// bzlib wants a fresh decoder per concatenated stream, so the state is restartable.
struct Bzip2Decoder {
    bz_stream bs{};
    // True only between a successful Start and the next End, so End may be called at any time and
    // never releases the state twice.
    bool open = false;
    void Start() {
        End();
        std::memset(&bs, 0, sizeof bs);
        if (BZ2_bzDecompressInit(&bs, 0, 0) != BZ_OK) throw ArchiveError("cannot start the BZIP2 decoder");
        open = true;
    }
    void End() {
        if (open) BZ2_bzDecompressEnd(&bs);
        open = false;
    }
    ~Bzip2Decoder() { End(); }
};

struct Bzip2Encoder {
    bz_stream bs{};
    Bzip2Encoder() {
        if (BZ2_bzCompressInit(&bs, 9, 0, 0) != BZ_OK) throw ArchiveError("cannot start the BZIP2 encoder");
    }
    ~Bzip2Encoder() { BZ2_bzCompressEnd(&bs); }
};

}  // namespace

// Allows kMaxExpansion output bytes per compressed byte, within bounds. Were the ratio 100 and
// sizeCap 10000, 50 bytes would give 5000, while 101 bytes exceed 10000 / 100 and give 10000
// without multiplying.
std::uint64_t ExpansionLimit(std::uint64_t compressedBytes, std::uint64_t sizeCap) {
    // Divide rather than multiply: a huge size must not wrap around to a small limit.
    std::uint64_t limit =
        compressedBytes > sizeCap / kMaxExpansion ? sizeCap : compressedBytes * kMaxExpansion;
    // The floor lets tiny inputs expand beyond the ratio. sizeCap is applied last, so it holds
    // even when it is below the floor.
    return std::min(sizeCap, std::max(limit, kExpansionFloor));
}

// Holds a view, not a copy: the bytes must outlive the returned source. Each call continues at
// offset, so 10 bytes read with capacity 4 come as 4, 4, 2 and then 0.
ByteSource MemorySource(std::span<const std::uint8_t> bytes) {
    return [bytes, offset = std::size_t{0}](char* buffer, std::size_t capacity) mutable {
        std::size_t n = std::min(capacity, bytes.size() - offset);
        // An empty span may have a null data pointer, which memcpy must not be given even for a
        // length of zero.
        if (n != 0) std::memcpy(buffer, bytes.data() + offset, n);
        offset += n;
        return n;
    };
}

void GzipEncode(std::span<const std::uint8_t> data, const ByteSink& out) {
    DeflateStream stream;
    z_stream& zs = stream.zs;
    std::vector<char> buffer(kInputChunk);
    std::size_t offset = 0;
    int rc = Z_OK;
    do {
        // zlib counts in 32-bit units; feed large inputs a slice at a time.
        if (zs.avail_in == 0 && offset < data.size()) {
            std::size_t slice = std::min<std::size_t>(data.size() - offset, UINT_MAX);
            // The cast only satisfies zlib's non-const field; deflate does not write to its input.
            zs.next_in = const_cast<Bytef*>(data.data() + offset);
            zs.avail_in = static_cast<uInt>(slice);
            offset += slice;
        }
        // Z_FINISH starts with the last slice and, as offset then stays at the end, is repeated
        // until Z_STREAM_END, as zlib requires. Empty data finishes on the first call and still
        // yields a complete GZIP stream.
        int flush = offset == data.size() ? Z_FINISH : Z_NO_FLUSH;
        zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
        zs.avail_out = static_cast<uInt>(buffer.size());
        rc = deflate(&zs, flush);
        if (rc == Z_STREAM_ERROR) throw ArchiveError("GZIP encoder failed");
        std::size_t produced = buffer.size() - zs.avail_out;
        if (produced != 0) out(buffer.data(), produced);
    } while (rc != Z_STREAM_END);
}

std::uint64_t GzipDecode(const ByteSource& in, const ByteSink& out, std::uint64_t cap) {
    InflateStream stream;
    z_stream& zs = stream.zs;
    std::vector<char> input(kInputChunk);
    std::vector<char> output(kDecodeChunk);
    std::uint64_t total = 0;
    bool sawInput = false;
    bool memberEnded = false;
    bool padding = false;
    // False while zlib may still hold output that did not fit; inflate is then called again
    // without reading the source.
    bool needInput = true;
    for (;;) {
        if (zs.avail_in == 0 && needInput) {
            std::size_t n = in(input.data(), input.size());
            if (n == 0) break;
            sawInput = true;
            zs.next_in = reinterpret_cast<Bytef*>(input.data());
            zs.avail_in = static_cast<uInt>(n);
        }
        if (memberEnded) {
            // More bytes after a member: another member, or zeros up to the end.
            if (padding || *zs.next_in == 0) {
                // Stays set: after the first zero, no later chunk can begin another member.
                padding = true;
                CheckPadding(reinterpret_cast<const char*>(zs.next_in), zs.avail_in, "GZIP");
                zs.avail_in = 0;
                continue;
            }
            // Keeps next_in and avail_in, so the new member continues in the same input chunk.
            // total is not reset either.
            inflateReset(&zs);
            memberEnded = false;
        }
        zs.next_out = reinterpret_cast<Bytef*>(output.data());
        zs.avail_out = static_cast<uInt>(output.size());
        int rc = inflate(&zs, Z_NO_FLUSH);
        std::size_t produced = output.size() - zs.avail_out;
        if (produced != 0) {
            CountOutput(total, produced, cap);
            out(output.data(), produced);
        }
        if (rc == Z_STREAM_END) {
            memberEnded = true;
            needInput = true;
        } else if (rc == Z_OK) {
            // A full output chunk may leave more pending inside zlib: drain before reading on.
            needInput = zs.avail_out != 0;
        } else if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
            // Output that exactly filled the last chunk leaves nothing to drain, so the extra call
            // makes no progress. That is no corruption, only a sign to read on.
            needInput = true;
        } else {
            throw ArchiveError(fmt::format("not a GZIP stream ({})", zs.msg ? zs.msg : "corrupt data"));
        }
    }
    if (!sawInput) throw ArchiveError("not a GZIP stream (no data)");
    // Padding leaves memberEnded true, so only input that stops inside a member ends up here.
    if (!memberEnded) throw ArchiveError("GZIP stream ends early");
    return total;
}

void Bzip2Encode(const ByteSource& in, const ByteSink& out) {
    Bzip2Encoder encoder;
    bz_stream& bs = encoder.bs;
    std::vector<char> input(kInputChunk);
    std::vector<char> output(kInputChunk);
    bool inputEnded = false;
    int rc = BZ_RUN_OK;
    do {
        if (bs.avail_in == 0 && !inputEnded) {
            std::size_t n = in(input.data(), input.size());
            // The empty read switches to BZ_FINISH with avail_in at 0. Nothing is read afterwards,
            // as bzlib forbids new input once finishing has begun.
            inputEnded = n == 0;
            bs.next_in = input.data();
            bs.avail_in = static_cast<unsigned>(n);
        }
        bs.next_out = output.data();
        bs.avail_out = static_cast<unsigned>(output.size());
        rc = BZ2_bzCompress(&bs, inputEnded ? BZ_FINISH : BZ_RUN);
        // Negative codes are errors; the positive ones only tell which phase the encoder is in.
        if (rc < 0) throw ArchiveError(fmt::format("BZIP2 encoder failed ({})", rc));
        std::size_t produced = output.size() - bs.avail_out;
        if (produced != 0) out(output.data(), produced);
    } while (rc != BZ_STREAM_END);
}

// Follows the same loop as GzipDecode, except that bzlib needs a new decoder for each stream.
std::uint64_t Bzip2Decode(const ByteSource& in, const ByteSink& out, std::uint64_t cap) {
    Bzip2Decoder decoder;
    decoder.Start();
    bz_stream& bs = decoder.bs;
    std::vector<char> input(kInputChunk);
    std::vector<char> output(kDecodeChunk);
    std::uint64_t total = 0;
    bool sawInput = false;
    bool streamEnded = false;
    bool padding = false;
    bool needInput = true;
    for (;;) {
        if (bs.avail_in == 0 && needInput) {
            std::size_t n = in(input.data(), input.size());
            if (n == 0) break;
            sawInput = true;
            bs.next_in = input.data();
            bs.avail_in = static_cast<unsigned>(n);
        }
        if (streamEnded) {
            if (padding || *bs.next_in == 0) {
                padding = true;
                CheckPadding(bs.next_in, bs.avail_in, "BZIP2");
                bs.avail_in = 0;
                continue;
            }
            // The restart forgets the pending input, so carry it over.
            char* next = bs.next_in;
            unsigned avail = bs.avail_in;
            decoder.Start();
            bs.next_in = next;
            bs.avail_in = avail;
            streamEnded = false;
        }
        bs.next_out = output.data();
        bs.avail_out = static_cast<unsigned>(output.size());
        int rc = BZ2_bzDecompress(&bs);
        std::size_t produced = output.size() - bs.avail_out;
        if (produced != 0) {
            CountOutput(total, produced, cap);
            out(output.data(), produced);
        }
        if (rc == BZ_STREAM_END) {
            streamEnded = true;
            needInput = true;
        } else if (rc == BZ_OK) {
            // bzlib answers a drain call that finds nothing with BZ_OK and unused output room, so
            // this line alone resumes reading; GzipDecode needs an extra case for that.
            needInput = bs.avail_out != 0;
        } else {
            throw ArchiveError(rc == BZ_DATA_ERROR_MAGIC ? std::string("not a BZIP2 stream")
                                                         : fmt::format("not a BZIP2 stream (error {})", rc));
        }
    }
    if (!sawInput) throw ArchiveError("not a BZIP2 stream (no data)");
    if (!streamEnded) throw ArchiveError("BZIP2 stream ends early");
    return total;
}

}  // namespace NembraEngine::ArchiveStreams
