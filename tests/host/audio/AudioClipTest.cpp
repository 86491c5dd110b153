// Audio clips: WAV files of every common sample layout decode to the same sound and length;
// broken files are refused with one line; clips load through the resources cache by path.
#include "host/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/content/Resources.h"
#include "support/LogCapture.h"

using namespace host;

namespace {

namespace fs = std::filesystem;

// Writes the low bytes of v first, the order WAV headers and samples use. Put(out, 22050, 2)
// appends 0x22 and then 0x56, since 22050 is 0x5622. The byte count must stay between 0 and 4,
// because a shift by 32 or more is undefined for a 32-bit value.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and no terminating zero, so the string passed in must have at
// least four.
void Tag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// A WAV file with a fmt chunk of the given layout and these raw sample bytes.
std::vector<uint8_t> Wav(uint16_t format, int channels, int rate, int bits,
                         const std::vector<uint8_t>& data) {
    // The header built here is 44 bytes long, and the tests patch it by offset: format at 20,
    // channels at 22, rate at 24, block size at 32, bits at 34, and the data chunk at 36. Adding
    // or moving a field shifts those offsets.
    std::vector<uint8_t> out;
    Tag(out, "RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36, plus the samples.
    Put(out, static_cast<uint32_t>(36 + data.size()), 4);
    Tag(out, "WAVE");
    Tag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, format, 2);
    Put(out, static_cast<uint32_t>(channels), 2);
    Put(out, static_cast<uint32_t>(rate), 4);
    // Bytes per second, then bytes per frame. Stereo 16-bit at 44100 gives 44100 * 2 * 16 / 8 =
    // 176400, and a frame of 4 bytes.
    Put(out, static_cast<uint32_t>(rate * channels * bits / 8), 4);
    Put(out, static_cast<uint32_t>(channels * bits / 8), 2);
    Put(out, static_cast<uint32_t>(bits), 2);
    Tag(out, "data");
    Put(out, static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The values -0.5, 0, 0.5, 0.25 in a sample layout.
std::vector<uint8_t> Samples(uint16_t format, int bits) {
    // Each value is zero or a signed power of two, so even 8 bits hold it exactly and the layouts
    // can be compared with one another.
    const double values[] = {-0.5, 0.0, 0.5, 0.25};
    std::vector<uint8_t> out;
    for (double v : values) {
        if (format == 3) {
            float f = static_cast<float>(v);
            uint32_t u;
            // Copying the bytes takes the float's bit pattern without reading it through a pointer
            // of another type, which the language does not allow.
            std::memcpy(&u, &f, 4);
            Put(out, u, 4);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, so -0.5 becomes 128 - 64 = 64
            // and 0.5 becomes 192.
            out.push_back(static_cast<uint8_t>(128 + std::lround(v * 128)));
        } else {
            // Full scale is 2 to the power bits - 1: for 16 bits, -0.5 gives -16384. The cast
            // below keeps the two's complement pattern, and Put then drops the high bytes, which
            // for 24 bits leaves the low three.
            const long scaled = std::lround(v * std::pow(2.0, bits - 1));
            Put(out, static_cast<uint32_t>(scaled), bits / 8);
        }
    }
    return out;
}

std::shared_ptr<AudioClip> Decode(const std::vector<uint8_t>& bytes, std::string* error) {
    return AudioClip::Decode(bytes, "clip", error);
}

TEST(AudioClip, EveryPcmAndFloatLayoutDecodesToTheSameSixteenBitSamples) {
    struct Case {
        const char* what;
        uint16_t format;
        int bits;
    } cases[] = {{"8-bit", 1, 8}, {"16-bit", 1, 16}, {"24-bit", 1, 24}, {"32-bit", 1, 32}, {"float", 3, 32}};
    for (const Case& c : cases) {
        std::string error;
        auto clip = Decode(Wav(c.format, 1, 8000, c.bits, Samples(c.format, c.bits)), &error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        ASSERT_EQ(clip->samples(), 4u) << c.what;
        // On the 16-bit scale 0.5 is 16384 and 0.25 is 8192. One step either way is accepted for
        // rounding between layouts, but silence has to come out as exactly zero.
        EXPECT_NEAR(clip->data()[0], -16384, 1) << c.what;
        EXPECT_EQ(clip->data()[1], 0) << c.what;
        EXPECT_NEAR(clip->data()[2], 16384, 1) << c.what;
        EXPECT_NEAR(clip->data()[3], 8192, 1) << c.what;
    }
}

TEST(AudioClip, ItsLengthIsItsFramesOverItsRateWhateverTheChannels) {
    std::string error;
    // 22050 frames of one 2-byte sample make one second at this rate.
    auto mono = Decode(Wav(1, 1, 22050, 16, std::vector<uint8_t>(22050 * 2)), &error);
    ASSERT_TRUE(mono) << error;
    EXPECT_FLOAT_EQ(mono->length(), 1.0f);
    // A stereo 16-bit frame takes 4 bytes, so this is 11025 frames, and 11025 / 44100 = 0.25 s.
    // The sample count below is per channel: it stays 11025 although 22050 values are stored.
    auto stereo = Decode(Wav(1, 2, 44100, 16, std::vector<uint8_t>(11025 * 4)), &error);
    ASSERT_TRUE(stereo) << error;
    EXPECT_EQ(stereo->channels(), 2);
    EXPECT_EQ(stereo->samples(), 11025u);
    EXPECT_FLOAT_EQ(stereo->length(), 0.25f);
    // A data chunk of zero bytes is a valid clip of length zero, not an error.
    auto empty = Decode(Wav(1, 1, 22050, 16, {}), &error);
    ASSERT_TRUE(empty) << error;
    EXPECT_EQ(empty->length(), 0.0f);
}

TEST(AudioClip, ChunksBeforeAndBetweenAreSkippedWithTheirPadding) {
    std::vector<uint8_t> bytes = Wav(1, 1, 8000, 16, Samples(1, 16));
    // An odd-sized chunk right after the header: one pad byte follows it.
    std::vector<uint8_t> extra;
    Tag(extra, "LIST");
    // The chunk declares 3 bytes but four are written. A reader that stepped on by 3 would look
    // for the next tag one byte too early and miss the fmt chunk.
    Put(extra, 3, 4);
    extra.insert(extra.end(), {'a', 'b', 'c', 0});
    // Offset 12 is just past RIFF, the size and WAVE, where the first chunk starts.
    bytes.insert(bytes.begin() + 12, extra.begin(), extra.end());
    std::string error;
    auto clip = Decode(bytes, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples(), 4u);
}

TEST(AudioClip, BrokenFilesAreRefusedWithOneLine) {
    const std::vector<uint8_t> good = Wav(1, 1, 8000, 16, Samples(1, 16));
    // Overwrites some bytes of a fresh copy, low byte first, so each case breaks one header field
    // and leaves the rest as it was. With three channels, for instance, the block size still says
    // 2, yet the message expected is the one about channels.
    auto with = [&](size_t at, uint32_t value, int bytes) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < bytes; ++i)
            b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
        return b;
    };
    // 36 bytes reach to the end of the fmt chunk, so the data tag and all after it are gone.
    std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
    std::vector<uint8_t> dataFirst;
    Tag(dataFirst, "RIFF");
    // The size of 12 covers WAVE and one empty data chunk header, which makes the missing fmt
    // chunk the thing to complain about.
    Put(dataFirst, 12, 4);
    Tag(dataFirst, "WAVE");
    Tag(dataFirst, "data");
    Put(dataFirst, 0, 4);
    // The last field is a piece of the expected message, not the whole, so the wording around it
    // may change freely.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "not a WAV"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a WAV"},
        {"truncated samples", std::vector<uint8_t>(good.begin(), good.end() - 3), "runs past the end"},
        {"no data chunk", noData, "no data chunk"},
        {"data before fmt", dataFirst, "before the fmt"},
        {"three channels", with(22, 3, 2), "3 channels"},
        {"no channels", with(22, 0, 2), "0 channels"},
        {"rate zero", with(24, 0, 4), "sample rate"},
        {"huge rate", with(24, 0xFFFFFFFF, 4), "sample rate"},
        {"compressed", with(20, 2, 2), "neither PCM nor float"},
        {"12-bit", with(34, 12, 2), "12-bit"},
        {"block size", with(32, 7, 2), "block size"},
        {"bad Ogg", {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5}, "Ogg Vorbis"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
}

TEST(AudioClip, MadeFromSamplesChecksTheirShape) {
    std::string error;
    // Three values over two channels would leave half a frame at the end.
    EXPECT_FALSE(AudioClip::FromSamples("odd", std::vector<int16_t>(3), 2, 22050, &error));
    EXPECT_NE(error.find("whole number of frames"), std::string::npos) << error;
    // Three mono values are whole frames, so here it is the rate of 100 that gets the clip
    // refused.
    EXPECT_FALSE(AudioClip::FromSamples("slow", std::vector<int16_t>(3), 1, 100, &error));
    // 4410 frames at 22050 per second last 0.2 s.
    auto clip = AudioClip::FromSamples("ok", std::vector<int16_t>(4410), 1, 22050, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FLOAT_EQ(clip->length(), 0.2f);
    EXPECT_EQ(clip->name(), "ok");
}

// A file that cannot be opened gives an empty vector instead of an error, so callers have to check
// for that before decoding.
std::vector<uint8_t> ReadFixture(const char* name) {
    std::ifstream in(fs::path(GULPAN_TEST_FIXTURES) / "audio" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AudioClip, AnOggVorbisFileDecodesToItsToneAndLength) {
    const std::vector<uint8_t> bytes = ReadFixture("tone440.ogg");
    ASSERT_FALSE(bytes.empty());
    std::string error;
    auto clip = AudioClip::Decode(bytes, "tone440", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    // A 440 Hz sine crosses zero 880 times a second.
    int crossings = 0, peak = 0;
    // Starts at 1 because each sample is compared with the one before it.
    for (size_t i = 1; i < clip->data().size(); ++i) {
        // Zero counts as positive, so a sample that lands exactly on zero does not make one
        // crossing count twice.
        crossings += (clip->data()[i - 1] < 0) != (clip->data()[i] < 0);
        peak = std::max(peak, std::abs(static_cast<int>(clip->data()[i])));
    }
    // Half a second of the tone gives 880 * 0.5 = 440 crossings; a few more or fewer are allowed
    // because the codec is lossy and the ends may not be exact.
    EXPECT_NEAR(crossings, 440, 6);
    // 16384 is half of full scale, with about a tenth allowed either way for the lossy coding.
    EXPECT_NEAR(peak, 16384, 1600);
    // Cut short, the stream is refused, not half read.
    std::vector<uint8_t> torn(bytes.begin(), bytes.begin() + 200);
    EXPECT_FALSE(AudioClip::Decode(torn, "torn", &error));
}

// Gives each test an empty content folder of its own under the temporary directory. The content
// root is shared by the whole process, so the old one is remembered and put back. The process id
// in the folder name keeps test programs running side by side from deleting each other's files.
class AudioClipResources : public ::testing::Test {
  protected:
    AudioClipResources()
        : previous_(Resources::ContentRoot()),
          root_(fs::temp_directory_path() / ("gulpan_audio_" + std::to_string(::getpid()))) {
        // Clears whatever an earlier process with the same id may have left, so a test sees just
        // the files it writes.
        fs::remove_all(root_);
        fs::create_directories(root_ / "Resources" / "Sounds");
        Resources::SetContentRoot(root_);
        RegisterAudioClipLoader();
    }
    ~AudioClipResources() override {
        // The root is switched back before the folder is deleted, so it does not point at a folder
        // that is gone.
        Resources::SetContentRoot(previous_);
        fs::remove_all(root_);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary that ends with this statement, so the file is flushed and
        // closed before the caller loads it.
        std::ofstream(root_ / "Resources" / "Sounds" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path previous_;
    fs::path root_;
};

TEST_F(AudioClipResources, AClipLoadsOnceByItsPathAndIsNamedAfterItsFile) {
    Write("pop.wav", Wav(1, 1, 22050, 16, std::vector<uint8_t>(2205 * 2)));
    // The path leaves out both the Resources folder and the extension: this finds
    // Resources/Sounds/pop.wav.
    auto clip = Resources::Load<AudioClip>("Sounds/pop");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "pop");
    EXPECT_EQ(clip->path(), "Sounds/pop");
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    // Comparing the pointers shows that the second load returns the cached clip, not an equal one
    // decoded again.
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/pop"), clip);
}

TEST_F(AudioClipResources, ABrokenOrMissingClipIsRefusedWithOneLineNamingTheFile) {
    // The data chunk claims 100 bytes and only 2 follow. There is no fmt chunk either, but the
    // message expected below is the one about the length.
    Write("torn.wav", std::vector<uint8_t>{'R', 'I', 'F', 'F', 0,   0,   0, 0, 'W', 'A', 'V',
                                           'E', 'd', 'a', 't', 'a', 100, 0, 0, 0,   1,   2});
    testsupport::LogCapture log;
    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/torn"));
    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/none"));
    // Stops the test here if the count is off, since the checks below index both lines.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].text.find("torn.wav"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find("runs past the end"), std::string::npos) << log.Lines()[0].text;
    // With no file found there is no file name to report, so the line gives the path that was
    // asked for.
    EXPECT_NE(log.Lines()[1].text.find("Sounds/none"), std::string::npos) << log.Lines()[1].text;
}

TEST(AudioClipContent, TheGamesMusicLoadsWithItsLength) {
    const fs::path previous = Resources::ContentRoot();
    Resources::SetContentRoot(GULPAN_CONTENT_DIR);
    RegisterAudioClipLoader();
    auto bg = Resources::Load<AudioClip>("Sounds/bg");
    ASSERT_TRUE(bg);
    EXPECT_GE(bg->length(), 8.0f);
    // The length is held to a range and the rate to an exact value, so the music may be replaced
    // by another track of 8 to 16 seconds at the same rate.
    EXPECT_LE(bg->length(), 16.0f);
    EXPECT_EQ(bg->frequency(), 22050);
    Resources::SetContentRoot(previous);
}

}  // namespace
