// The committed sounds under content/Resources/Sounds: exactly what the tool writes today, each
// readable by the game, gentle, and the right length for its use; the music loops without a seam.
#include "tools/sounds/SoundSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/audio/AudioClip.h"
#include "tools/sounds/Synth.h"

namespace {

namespace fs = std::filesystem;
using gulpan_sounds::SoundFile;

const fs::path kSounds = fs::path(GULPAN_CONTENT_DIR) / "Resources" / "Sounds";
const char* const kRegenerate =
    "regenerate with `cmake --build --preset release --target gulpan_sounds_update` and commit the result";

// A file that cannot be opened gives an empty string, not an error, so a caller that needs the
// file has to check for that.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Text(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Built on the first call and shared by the tests in this process. The order counts: the music has
// to come first, as two tests take it with front().
const std::vector<SoundFile>& Sounds() {
    static const std::vector<SoundFile> sounds = gulpan_sounds::BuildSounds();
    return sounds;
}

TEST(SoundSet, CommittedSoundsAreByteForByteWhatTheToolWritesToday) {
    // The process id keeps test processes that run side by side out of each other's folder;
    // leftovers under the same name are cleared first.
    const fs::path dir = fs::temp_directory_path() / ("gulpan_sounds_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string error;
    ASSERT_TRUE(gulpan_sounds::WriteSounds(Sounds(), dir.string(), error)) << error;
    std::set<std::string> expected;
    for (const SoundFile& sound : Sounds()) {
        const std::string fresh = ReadBytes(dir / (sound.name + ".wav"));
        ASSERT_FALSE(fresh.empty()) << sound.name;
        // The file just written has to match both the committed file and the bytes in memory, so a
        // stale commit and a faulty writer both show up here.
        EXPECT_TRUE(fresh == ReadBytes(kSounds / (sound.name + ".wav")) && fresh == Text(sound.bytes))
            << "Sounds/" << sound.name << ".wav is not what the tool writes: " << kRegenerate;
        expected.insert(sound.name + ".wav");
    }
    fs::remove_all(dir);
    // The loop above finds missing or changed files; this one goes the other way and finds files
    // in the folder that no sound accounts for.
    for (const auto& entry : fs::directory_iterator(kSounds)) {
        EXPECT_TRUE(expected.count(entry.path().filename().string()))
            << "Sounds/" << entry.path().filename().string() << " is not made by the tool";
    }
}

TEST(SoundSet, TwoRunsGiveTheSameBytes) {
    // Calls BuildSounds directly, since Sounds() would hand back the cached set and compare it
    // with itself. State carried over from the first build, such as a running random generator,
    // would make the bytes differ.
    const auto again = gulpan_sounds::BuildSounds();
    ASSERT_EQ(again.size(), Sounds().size());
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_TRUE(again[i].bytes == Sounds()[i].bytes) << again[i].name;
}

TEST(SoundSet, EverySoundTheGameNamesIsThereReadableGentleAndOfAFittingLength) {
    struct Want {
        float minSeconds, maxSeconds;
    };
    // The swallow sound must end inside the quarter second between two swallows.
    const std::map<std::string, Want> wanted = {
        {"bg", {8.0f, 16.0f}},         {"tap_button", {0.03f, 0.15f}},   {"spin", {0.8f, 1.3f}},
        {"skin_reward", {0.8f, 2.0f}}, {"eat_building", {0.05f, 0.25f}}, {"eat_person", {0.05f, 0.25f}},
        {"level_up", {0.3f, 1.5f}},    {"kill", {0.2f, 1.0f}},           {"countdown", {0.05f, 0.4f}},
        {"coin", {0.1f, 0.6f}}};
    // Equal counts, together with the name check in the loop, mean that no wanted sound is missing
    // as long as no name appears twice.
    ASSERT_EQ(Sounds().size(), wanted.size());
    for (const SoundFile& sound : Sounds()) {
        SCOPED_TRACE(sound.name);
        // Has to stop the test here, because wanted.at() below throws on an unknown name.
        ASSERT_TRUE(wanted.count(sound.name));
        std::string error;
        auto clip = host::AudioClip::Decode(sound.bytes, sound.name, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->frequency(), gulpan_sounds::kRate);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GE(clip->length(), wanted.at(sound.name).minSeconds);
        EXPECT_LE(clip->length(), wanted.at(sound.name).maxSeconds);
        double peak = 0, energy = 0;
        for (int16_t s : clip->data()) {
            peak = std::max(peak, std::abs(s / 32768.0));
            energy += (s / 32768.0) * (s / 32768.0);
        }
        // The root mean square complements the peak: a single loud spike in near silence could
        // reach 0.3, but would not lift the average to 0.03.
        const double rms = std::sqrt(energy / static_cast<double>(clip->data().size()));
        EXPECT_LE(peak, 0.6) << "gentle: well below full scale";
        EXPECT_GE(peak, 0.3) << "and not inaudible";
        EXPECT_GE(rms, 0.03);
        // 300 of 32768 is just under one percent of full scale. A looping sound is exempt, since
        // its end runs into its own start.
        if (!sound.loops) {
            // Effects start and end on silence, so that they never click.
            EXPECT_LE(std::abs(clip->data().front()), 300);
            EXPECT_LE(std::abs(clip->data().back()), 300);
        }
    }
    EXPECT_LT(Sounds().front().bytes.size(), 1500000u) << "bg";
}

TEST(SoundSet, TheMusicLoopsWithoutASeam) {
    const SoundFile& bg = Sounds().front();
    ASSERT_EQ(bg.name, "bg");
    ASSERT_TRUE(bg.loops);
    const std::vector<float>& s = bg.samples;
    // Keeps the unsigned index sums below from wrapping: they reach back 200 samples for the steps
    // and 441 for the tail.
    ASSERT_GT(s.size(), 1000u);
    EXPECT_NEAR(static_cast<double>(s.size()) / gulpan_sounds::kRate, gulpan_sounds::MusicSeconds(), 1e-3);
    // The step over the loop point is no bigger than the steps around it: no click ...
    float around = 0;
    // Takes the largest step between neighbours among the first 200 and the last 200 samples, so
    // the limit follows the music and is not a fixed number.
    for (size_t i = 1; i < 200; ++i) {
        around =
            std::max({around, std::abs(s[i] - s[i - 1]), std::abs(s[s.size() - i] - s[s.size() - i - 1])});
    }
    EXPECT_LE(std::abs(s.front() - s.back()), around);
    // ... and not hidden behind a fade: the sound goes on through it.
    double tail = 0;
    for (size_t i = s.size() - 441; i < s.size(); ++i) tail += static_cast<double>(s[i]) * s[i];
    EXPECT_GT(std::sqrt(tail / 441), 0.01);
}

TEST(Synth, AWrappingTrackCarriesATailRoundToItsStart) {
    gulpan_sounds::Track loop(0.1, true), once(0.1, false);
    const std::vector<float> tone(441, 0.5f);
    // From 0.09 s only 0.01 s of the track is left, so the tone runs over the end. The wrapping
    // track adds the rest at its start; the other one drops it.
    loop.Add(0.09, tone, 1.0);
    once.Add(0.09, tone, 1.0);
    EXPECT_FLOAT_EQ(loop.samples().front(), 0.5f);
    EXPECT_FLOAT_EQ(once.samples().front(), 0.0f);
    EXPECT_FLOAT_EQ(loop.samples().back(), 0.5f);
}

TEST(Synth, AWavFileHoldsItsSamplesAsSixteenBitMono) {
    const auto bytes = gulpan_sounds::EncodeWav({0.0f, 0.5f, -1.0f, 2.0f});
    ASSERT_EQ(bytes.size(), 44u + 8u);
    std::string error;
    auto clip = host::AudioClip::Decode(bytes, "t", &error);
    ASSERT_TRUE(clip) << error;
    // Full scale is 32767 both ways: 0.5 gives 16383.5, rounded to 16384, -1 gives -32767, and 2.0
    // is clamped instead of overflowing.
    EXPECT_EQ(clip->data(), (std::vector<int16_t>{0, 16384, -32767, 32767}));
}

}  // namespace
