// WAV is parsed here (chunk by chunk, every size checked against the bytes present); Vorbis
// goes through stb_vorbis.
#include "host/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "host/content/Resources.h"

namespace host {
namespace {

// Lets a check report and fail in one statement. A null error is allowed and drops the message;
// functions that return a clip ignore the result and return nullptr themselves.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// WAV numbers are little-endian. Putting them together byte by byte works at any alignment and on
// any host byte order: 44 AC 00 00 reads as 44100.
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

int16_t FromFloat(float v) {
    // NaN would pass through clamp unchanged, and lround has no defined result for it.
    if (!(v == v)) return 0;  // NaN
    v = std::clamp(v, -1.0f, 1.0f);
    // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767, while
    // 32768 would overflow at the top.
    return static_cast<int16_t>(std::lround(v * 32767.0f));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// What the decoder needs from the fmt chunk. blockAlign is the size in bytes of one frame, that is
// one sample for each channel.
struct WavFormat {
    uint16_t tag = 0;
    int channels = 0;
    int frequency = 0;
    int bits = 0;
    int blockAlign = 0;
};

// Fills f and accepts only layouts that Sample can convert. On false f may be partly filled and
// must not be used.
bool ReadFormat(const uint8_t* p, uint32_t size, WavFormat& f, std::string* error) {
    if (size < 16) return Fail(error, fmt::format("fmt chunk of {} bytes is too short", size));
    f.tag = U16(p);
    f.channels = U16(p + 2);
    // The cap keeps a huge unsigned rate from turning negative as an int, so the range check below
    // judges a positive number.
    f.frequency = static_cast<int>(std::min<uint32_t>(U32(p + 4), 1u << 30));
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (f.tag == kFormatExtensible) {
        // The sub-format GUID takes 16 bytes from offset 24, which makes 40 the least size that
        // holds it.
        if (size < 40) return Fail(error, "extensible fmt chunk is too short");
        f.tag = U16(p + 24);  // the sub-format GUID starts with the plain format tag
    }
    if (f.tag != kFormatPcm && f.tag != kFormatFloat)
        return Fail(error,
                    fmt::format("format {} is neither PCM nor float (compressed WAV is not read)", f.tag));
    if (f.channels < 1 || f.channels > AudioClip::kMaxChannels)
        return Fail(error, fmt::format("{} channels (1 or 2 are read)", f.channels));
    if (f.frequency < AudioClip::kMinFrequency || f.frequency > AudioClip::kMaxFrequency)
        return Fail(error, fmt::format("sample rate {} Hz is outside {}..{}", f.frequency,
                                       AudioClip::kMinFrequency, AudioClip::kMaxFrequency));
    const bool pcmBits = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floatBits = f.tag == kFormatFloat && f.bits == 32;
    if (!pcmBits && !floatBits) return Fail(error, fmt::format("{}-bit samples are not read", f.bits));
    // Stereo at 16 bits must give 2 * 16 / 8 = 4. As channels and bits are already known to be
    // positive, this also rules out a zero block size, by which DecodeWav divides.
    if (f.blockAlign != f.channels * f.bits / 8)
        return Fail(error, fmt::format("block size {} does not match {} channels of {} bits", f.blockAlign,
                                       f.channels, f.bits));
    return true;
}

// Converts one sample of a format passed by ReadFormat to 16 bits. Wider integers keep their top
// two bytes, with no rounding or dithering.
int16_t Sample(const uint8_t* p, const WavFormat& f) {
    switch (f.bits) {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            return static_cast<int16_t>((int(p[0]) - 128) << 8);
        case 16:
            return static_cast<int16_t>(U16(p));
        case 24:
            // Skips the lowest of the three bytes, which come first in little-endian order.
            return static_cast<int16_t>(U16(p + 1));
        default:
            if (f.tag == kFormatFloat) {
                float v;
                uint32_t bits = U32(p);
                // Copying the bits is the defined way to view an integer as a float; a pointer
                // cast would break the aliasing rules.
                std::memcpy(&v, &bits, 4);
                return FromFloat(v);
            }
            return static_cast<int16_t>(U16(p + 2));
    }
}

// Walks the chunks after the 12-byte header, skipping kinds it doesn't know, and returns a clip
// from the first data chunk. Whatever follows that chunk isn't looked at.
std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> b, std::string name, std::string* error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        Fail(error, "not a WAV file (no RIFF/WAVE header)");
        return nullptr;
    }
    WavFormat format;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint8_t* chunk = b.data() + at;
        const uint32_t size = U32(chunk + 4);
        const size_t body = at + 8;
        // Compared by subtraction because the loop condition guarantees body <= b.size(), while
        // adding an untrusted size to body could wrap where size_t has 32 bits.
        if (size > b.size() - body) {
            Fail(error, fmt::format("chunk '{}' of {} bytes runs past the end of the file ({} bytes)",
                                    std::string(reinterpret_cast<const char*>(chunk), 4), size, b.size()));
            return nullptr;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (!ReadFormat(b.data() + body, size, format, error)) return nullptr;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Without the format neither the frame size nor the sample width is known, so the
            // order of the two chunks matters.
            if (!haveFormat) {
                Fail(error, "data chunk before the fmt chunk");
                return nullptr;
            }
            // Rounds down, so an incomplete last frame is dropped: 10 bytes of 4-byte frames give
            // 2 frames.
            const size_t frames = size / static_cast<size_t>(format.blockAlign);
            // Tested before the sample buffer is allocated, so an overlong file costs no memory
            // for it.
            if (static_cast<double>(frames) / format.frequency > AudioClip::kMaxSeconds) {
                Fail(error, fmt::format("longer than {} seconds", AudioClip::kMaxSeconds));
                return nullptr;
            }
            std::vector<int16_t> samples(frames * static_cast<size_t>(format.channels));
            const int width = format.bits / 8;
            // Samples stay interleaved by channel. The loop reads frames * blockAlign bytes at
            // most, which never exceeds the chunk size checked above.
            for (size_t i = 0; i < samples.size(); ++i) {
                samples[i] = Sample(b.data() + body + i * static_cast<size_t>(width), format);
            }
            return AudioClip::FromSamples(std::move(name), std::move(samples), format.channels,
                                          format.frequency, error);
        }
        // A chunk of 5 bytes is followed by one padding byte, so the next header is 6 bytes past
        // the body. Without that step the walk would read headers one byte off.
        at = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    Fail(error, haveFormat ? "no data chunk" : "no fmt chunk");
    return nullptr;
}

std::shared_ptr<AudioClip> DecodeVorbis(std::span<const uint8_t> b, std::string name, std::string* error) {
    // stb_vorbis takes the length as an int, so a larger size would be cut by the cast.
    if (b.size() > static_cast<size_t>(INT32_MAX)) {
        Fail(error, "Ogg file too large");
        return nullptr;
    }
    int channels = 0, rate = 0;
    short* output = nullptr;
    const int frames =
        stb_vorbis_decode_memory(b.data(), static_cast<int>(b.size()), &channels, &rate, &output);
    if (frames < 0 || !output) {
        // Freeing is right on this path too, as free accepts a null pointer.
        std::free(output);
        Fail(error, "not a readable Ogg Vorbis stream");
        return nullptr;
    }
    std::vector<int16_t> samples;
    // For a channel count outside 1 to 8 the samples stay empty and the count unchanged, and
    // FromSamples then refuses it.
    if (channels >= 1 && channels <= 8) {
        // Wider streams keep their first two channels.
        const int kept = std::min(channels, AudioClip::kMaxChannels);
        samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(kept));
        for (size_t f = 0; f < static_cast<size_t>(frames); ++f) {
            for (int c = 0; c < kept; ++c) {
                // The source steps by the stream's channels, the target by those kept: with 6
                // channels cut to 2, frame 1 reads output 6 and 7 and writes samples 2 and 3.
                samples[f * kept + c] = output[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            }
        }
        channels = kept;
    }
    // The decoder allocates this buffer and the caller owns it, so it is released once the samples
    // are copied.
    std::free(output);
    return AudioClip::FromSamples(std::move(name), std::move(samples), channels, rate, error);
}

}  // namespace

// The common end of both decoders, and open to samples made elsewhere, so it checks channels and
// rate itself. The samples are interleaved, and an empty list gives a clip of zero frames.
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int channels, int frequency, std::string* error) {
    if (channels < 1 || channels > kMaxChannels) {
        Fail(error, fmt::format("{} channels (1 or 2 are read)", channels));
        return nullptr;
    }
    if (frequency < kMinFrequency || frequency > kMaxFrequency) {
        Fail(error,
             fmt::format("sample rate {} Hz is outside {}..{}", frequency, kMinFrequency, kMaxFrequency));
        return nullptr;
    }
    // The channel check above has to come first, since zero channels would make this a division by
    // zero.
    if (samples.size() % static_cast<size_t>(channels) != 0) {
        Fail(error, "sample count is not a whole number of frames");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    // Counts frames, not single values: 6 values in stereo make 3. It must be worked out before
    // the vector is moved away on the next line.
    clip->samples_ = samples.size() / static_cast<size_t>(channels);
    clip->data_ = std::move(samples);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    return clip;
}

// Chooses by content, not by file extension. Anything that doesn't start with the Ogg signature
// goes to the WAV decoder, whose header check reports unknown data.
std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const uint8_t> bytes, std::string name,
                                             std::string* error) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        return DecodeVorbis(bytes, std::move(name), error);
    return DecodeWav(bytes, std::move(name), error);
}

// Registers two ways to a clip: a decoder for bytes already in memory and a loader that finds and
// reads a file. Both end in Decode, so they accept the same formats.
void RegisterAudioClipLoader() {
    // Clips in bundles arrive as bytes.
    Resources::RegisterDecoder<AudioClip>(
        {".wav", ".ogg"}, [](std::span<const uint8_t> bytes, std::string_view name, std::string* error) {
            return AudioClip::Decode(bytes, std::string(name), error);
        });
    Resources::RegisterLoader<AudioClip>(
        [](std::string_view path, std::string* error) -> std::shared_ptr<AudioClip> {
            auto file = Resources::Resolve(path, {".wav", ".ogg"});
            if (!file) {
                Fail(error, fmt::format("audio clip '{}' not found: no .wav or .ogg file below {}", path,
                                        Resources::ResourcesRoot().string()));
                return nullptr;
            }
            std::string problem;
            auto text = Resources::ReadFile(*file, &problem);
            if (!text) {
                Fail(error, fmt::format("{}: cannot be read: {}", file->string(), problem));
                return nullptr;
            }
            // Only a view of the text's buffer, which has to live until Decode returns. The clip
            // holds its own samples and doesn't need the buffer afterwards.
            auto bytes = std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size());
            auto clip = AudioClip::Decode(bytes, file->stem().string(), &problem);
            // Decode knows nothing of the file, so its message gets the path in front here.
            if (!clip) Fail(error, fmt::format("{}: {}", file->string(), problem));
            return clip;
        });
}

}  // namespace host
