/*
 * Synthesises a looping tune and nine short effects, encodes them as WAV bytes and saves them to a
 * folder. Each maker function mixes tones and noise bursts onto a Track at start times in seconds,
 * normalises the mix and returns its samples; the effects also fade their tail. BuildSounds runs
 * the makers from a table that ties each one to its file name and loop flag, and WriteSounds then
 * saves the results. The tune's tables share one bar count and one beat length, so melody, chords,
 * bass and drums stay in step.
 */
#include "tools/sounds/SoundSet.h"

#include <array>
#include <filesystem>
#include <string_view>

#include "host/platform/AtomicFile.h"
#include "tools/sounds/Synth.h"

namespace gulpan_sounds {
namespace {

constexpr double kBeat = 60.0 / 128.0;  // 128 beats a minute
// An eighth lasts 0.234375 s, so a bar of eight lasts 1.875 s.
constexpr double kEighth = kBeat / 2;
// Sizes the melody, chord and root tables as well as the track. Raising it without extending them
// still compiles, but the added entries are zero: rests in the melody, and MIDI note 0 in the
// chords and roots.
constexpr int kBars = 8;

const Timbre kFlute{{1.0, 0.35, 0.15, 0.08}, 5.0, 0.08};
const Timbre kPluck{{1.0, 0.5, 0.25, 0.12}};
const Timbre kBass{{1.0, 0.4, 0.1}};
const Timbre kBell{{1.0, 0.0, 0.3, 0.0, 0.1}};
const Timbre kBrass{{1.0, 0.7, 0.5, 0.35, 0.25, 0.15}, 5.5, 0.1};
const Timbre kSine{{1.0}};

// The tune in eighths, two bars a line: a MIDI note, kHold to hold the last one, kRest for silence.
constexpr int kHold = -1, kRest = 0;
constexpr std::array<int, kBars* 8> kMelody = {
    76, kHold, 79, 76,    72, kHold, 74, 76, 74, kHold, 71, 74,    79, kHold, kHold, kRest,  //
    76, kHold, 72, 76,    81, kHold, 79, 76, 77, kHold, 76, 74,    72, kHold, kHold, kRest,  //
    76, 79,    84, kHold, 81, 79,    76, 79, 79, kHold, 74, kHold, 71, 74,    79,    kHold,  //
    81, kHold, 77, 81,    84, kHold, 81, 77, 79, kHold, 77, kHold, 74, kHold, 71,    72,     //
};
// One chord a bar (three notes) and its bass root: C G Am F C G F G.
constexpr std::array<std::array<int, 3>, kBars> kChords = {{{60, 64, 67},
                                                            {59, 62, 67},
                                                            {57, 60, 64},
                                                            {57, 60, 65},
                                                            {60, 64, 67},
                                                            {59, 62, 67},
                                                            {57, 60, 65},
                                                            {59, 62, 67}}};
// Kept apart from kChords because a chord's first note is not always its root: the G chord starts
// on 59, a B. Both tables must change together, bar for bar.
constexpr std::array<int, kBars> kRoots = {48, 43, 45, 41, 48, 43, 41, 43};

// Lays the parts over each other on one track, all timed from the start of the tune. There is no
// fade at the end, because the tune loops and a fade would be heard as a dip at each repeat.
std::vector<float> Music() {
    Track track(MusicSeconds(), true);
    // Melody: each note lasts until the next note or rest.
    for (size_t i = 0; i < kMelody.size(); ++i) {
        // Skips holds as well as rests; a held eighth has already been counted into the note
        // before it.
        if (kMelody[i] <= 0) continue;
        // Counts the note's own eighth plus the holds after it: the opening 76 with one hold makes
        // 2 eighths, or 0.46875 s. The bounds check stops a hold at the end of the table from
        // reading past it.
        size_t length = 1;
        while (i + length < kMelody.size() && kMelody[i + length] == kHold) ++length;
        const double seconds = static_cast<double>(length) * kEighth;
        // The extra 0.05 s carries a note slightly past its slot, so it overlaps the next one
        // instead of leaving a gap.
        track.Add(static_cast<double>(i) * kEighth,
                  Tone(MidiHz(kMelody[i]), seconds + 0.05, kFlute, {0.012, 0.35, 0.35, 0.06}), 0.30);
    }
    for (int bar = 0; bar < kBars; ++bar) {
        // Four beats to a bar, so bar 3 starts at 3 * 4 * 0.46875 = 5.625 s.
        const double start = bar * 4 * kBeat;
        // Chord stabs on the off-beats.
        for (int beat = 0; beat < 4; ++beat) {
            for (int note : kChords[static_cast<size_t>(bar)]) {
                track.Add(start + beat * kBeat + kEighth,
                          Tone(MidiHz(note), 0.2, kPluck, {0.003, 0.09, 0, 0.03}), 0.07);
            }
        }
        // Bass: root, root, fifth, octave.
        const int root = kRoots[static_cast<size_t>(bar)];
        // Pairs of eighth within the bar and MIDI note; 7 semitones up is the fifth and 12 the
        // octave. With root 48 this plays 48, 48, 55 and 60 on eighths 0, 3, 4 and 6.
        const std::array<std::pair<int, int>, 4> bass = {
            {{0, root}, {3, root}, {4, root + 7}, {6, root + 12}}};
        for (auto [eighth, note] : bass) {
            track.Add(start + eighth * kEighth, Tone(MidiHz(note), 0.4, kBass, {0.005, 0.25, 0.3, 0.05}),
                      0.26);
        }
        // Drums: kick on 1 and 3, a soft clap on 2 and 4, hats on the off-beats.
        for (int beat = 0; beat < 4; ++beat) {
            const double at = start + beat * kBeat;
            // beat counts from 0, so the even values are the musical beats 1 and 3.
            if (beat % 2 == 0) {
                track.Add(at, Tone(150, 45, 0.2, kSine, {0.001, 0.08, 0, 0.03}), 0.34);
            } else {
                // The first argument differs for every hit: bar 2, beat 1 gives 1009. Claps stay
                // within 1000 to 1031 and hats within 2000 to 2031, so the two never share a
                // number.
                track.Add(at,
                          Noise(static_cast<uint32_t>(1000 + bar * 4 + beat), 0.16, 3500, 800,
                                {0.002, 0.05, 0, 0.04}),
                          0.16);
            }
            track.Add(
                at + kEighth,
                Noise(static_cast<uint32_t>(2000 + bar * 4 + beat), 0.05, 0, 6000, {0.001, 0.015, 0, 0.02}),
                0.06);
        }
    }
    track.Normalise(0.45);
    return track.samples();
}

// Both layers start at time zero so that they are heard as one click. The track is longer than the
// 0.06 s tone, which leaves room for the fade.
std::vector<float> TapButton() {
    Track t(0.09, false);
    t.Add(0, Tone(1800, 1200, 0.06, {{1.0, 0.2}}, {0.001, 0.015, 0, 0.01}), 1.0);
    t.Add(0, Noise(11, 0.02, 8000, 2000, {0.0005, 0.004, 0, 0.005}), 0.3);
    t.Normalise(0.5);
    t.FadeOut(0.01);
    return t.samples();
}

// A second, much lower tone at half the weight sits under the main one to give it body.
std::vector<float> EatBuilding() {
    Track t(0.16, false);
    t.Add(0, Tone(520, 140, 0.14, {{1.0, 0.25}}, {0.003, 0.05, 0, 0.03}), 1.0);
    t.Add(0, Tone(90, 60, 0.12, kSine, {0.002, 0.04, 0, 0.03}), 0.5);
    t.Normalise(0.55);
    t.FadeOut(0.02);
    return t.samples();
}

std::vector<float> EatPerson() {
    Track t(0.15, false);
    t.Add(0, Tone(380, 900, 0.08, {{1.0, 0.3}}, {0.003, 0.04, 0, 0.02}), 1.0);
    // Starts 0.03 s before the first tone ends, so the two chirps run together; it ends at 0.13 s,
    // inside the 0.15 s track.
    t.Add(0.05, Tone(600, 1300, 0.08, {{1.0, 0.2}}, {0.003, 0.03, 0, 0.02}), 0.6);
    t.Normalise(0.5);
    t.FadeOut(0.02);
    return t.samples();
}

std::vector<float> Spin() {
    Track t(1.05, false);
    // A ratchet that slows down as the handle runs out, over a soft whoosh.
    t.Add(0, Noise(21, 0.95, 1200, 200, {0.3, 0.5, 0.4, 0.3}), 0.18);
    double at = 0.0, gap = 0.03;
    // Each gap is 8% longer than the last, so clicks fall at 0, 0.03, 0.0624 s and so on. The
    // sixteenth, at about 0.81 s, is the last below the limit, which keeps the ratchet clear of
    // the closing thud at 0.9 s.
    for (uint32_t i = 0; at < 0.88; ++i) {
        t.Add(at, Noise(100 + i, 0.015, 5000, 1500, {0.0005, 0.003, 0, 0.005}), 0.6);
        t.Add(at, Tone(2500, 0.02, kSine, {0.0005, 0.004, 0, 0.005}), 0.25);
        at += gap;
        gap *= 1.08;
    }
    t.Add(0.9, Tone(200, 120, 0.1, {{1.0, 0.3}}, {0.002, 0.03, 0, 0.03}), 0.5);
    t.Normalise(0.5);
    t.FadeOut(0.03);
    return t.samples();
}

std::vector<float> SkinReward() {
    Track t(1.5, false);
    const std::array<int, 3> pickup = {67, 72, 76};
    for (size_t i = 0; i < pickup.size(); ++i) {
        t.Add(0.13 * static_cast<double>(i), Tone(MidiHz(pickup[i]), 0.13, kBrass, {0.01, 0.1, 0.5, 0.03}),
              0.3);
    }
    // The chord enters at 0.39 s, exactly when the third 0.13 s pickup note ends. Its top note,
    // 79, gets twice the weight of the others so that it carries the tune.
    for (int note : {79, 76, 72, 60}) {
        t.Add(0.39, Tone(MidiHz(note), 1.0, kBrass, {0.015, 0.4, 0.45, 0.25}), note == 79 ? 0.3 : 0.15);
    }
    const std::array<int, 4> sparkle = {84, 88, 91, 96};
    for (size_t i = 0; i < sparkle.size(); ++i) {
        t.Add(0.45 + 0.07 * static_cast<double>(i),
              Tone(MidiHz(sparkle[i]), 0.4, kBell, {0.002, 0.12, 0, 0.1}), 0.12);
    }
    t.Normalise(0.5);
    t.FadeOut(0.1);
    return t.samples();
}

// The notes start 0.07 s apart but last 0.5 s each, so they pile up into a chord. The last one,
// 96, starts at 0.35 s, the next step of the same spacing, and ends at 0.85 s, within the 0.9 s
// track.
std::vector<float> LevelUp() {
    Track t(0.9, false);
    const std::array<int, 5> notes = {72, 76, 79, 84, 88};
    for (size_t i = 0; i < notes.size(); ++i) {
        t.Add(0.07 * static_cast<double>(i), Tone(MidiHz(notes[i]), 0.5, kBell, {0.002, 0.25, 0, 0.1}), 0.3);
    }
    t.Add(0.35, Tone(MidiHz(96), 0.5, kBell, {0.002, 0.15, 0, 0.2}), 0.12);
    t.Normalise(0.5);
    t.FadeOut(0.08);
    return t.samples();
}

std::vector<float> Kill() {
    Track t(0.6, false);
    t.Add(0, Tone(320, 70, 0.35, kBass, {0.004, 0.15, 0, 0.05}), 1.0);
    t.Add(0, Noise(31, 0.2, 600, 40, {0.002, 0.1, 0, 0.05}), 0.4);
    // Enters while the low tone is still sounding and ends at 0.55 s, just inside the 0.6 s track.
    t.Add(0.2, Tone(MidiHz(84), 0.35, kBell, {0.002, 0.1, 0, 0.1}), 0.3);
    t.Normalise(0.55);
    t.FadeOut(0.05);
    return t.samples();
}

std::vector<float> Countdown() {
    Track t(0.2, false);
    t.Add(0, Tone(MidiHz(81), 0.17, {{1.0, 0.15}}, {0.002, 0.08, 0.2, 0.04}), 1.0);
    t.Normalise(0.45);
    t.FadeOut(0.02);
    return t.samples();
}

std::vector<float> Coin() {
    Track t(0.4, false);
    const Timbre chip{{1.0, 0.3, 0.2}};
    t.Add(0, Tone(MidiHz(83), 0.08, chip, {0.002, 0.5, 0.8, 0.01}), 0.8);
    // Begins 0.005 s before the first note ends, so the jump of five semitones has no gap in it.
    t.Add(0.075, Tone(MidiHz(88), 0.3, chip, {0.002, 0.12, 0, 0.05}), 0.8);
    t.Normalise(0.45);
    t.FadeOut(0.03);
    return t.samples();
}

}  // namespace

// 8 bars * 4 beats * 0.46875 s = 15 s. Music sizes its track with this, so the stated length and
// the samples agree.
double MusicSeconds() {
    return kBars * 4 * kBeat;
}

std::vector<SoundFile> BuildSounds() {
    struct Maker {
        const char* name;
        std::vector<float> (*make)();
        bool loops;
    };
    // The name becomes the file name in WriteSounds, so renaming an entry renames its WAV. The
    // order here is the order of the result.
    const Maker makers[] = {{"bg", Music, true},
                            {"tap_button", TapButton, false},
                            {"spin", Spin, false},
                            {"skin_reward", SkinReward, false},
                            {"eat_building", EatBuilding, false},
                            {"eat_person", EatPerson, false},
                            {"level_up", LevelUp, false},
                            {"kill", Kill, false},
                            {"countdown", Countdown, false},
                            {"coin", Coin, false}};
    std::vector<SoundFile> files;
    for (const Maker& m : makers) {
        SoundFile f;
        f.name = m.name;
        f.samples = m.make();
        f.bytes = EncodeWav(f.samples);
        f.loops = m.loops;
        files.push_back(std::move(f));
    }
    return files;
}

// Stops at the first failure with error set; files already written stay in place. A folder that
// already exists is not an error.
bool WriteSounds(const std::vector<SoundFile>& files, const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    for (const SoundFile& file : files) {
        // A view over the file's own bytes, not a copy; it stays valid because files outlives the
        // write.
        const std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
        if (!host::AtomicFile::Write(fs::path(dir) / (file.name + ".wav"), bytes, &error)) return false;
    }
    return true;
}

}  // namespace gulpan_sounds
