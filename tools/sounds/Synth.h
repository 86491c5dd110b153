// The sound tool's synthesiser: tones from a few harmonics with an envelope, pitch sweeps,
// seeded noise, and a track that mixes them (optionally wrapping round, so that a loop has no
// seam). Plain double arithmetic in a fixed order, so one build writes the same bytes each run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gulpan_sounds {

constexpr int kRate = 22050;

// Amplitude over a note: a linear attack, an exponential decay towards sustain, and a linear
// release over the note's last seconds.
struct Envelope {
    double attack = 0.005;
    double decay = 0.2;  // time constant of the fall towards sustain
    double sustain = 0;
    double release = 0.02;
};

// A timbre: relative amplitudes of harmonics 1, 2, 3 ... and a slow vibrato.
struct Timbre {
    std::vector<double> harmonics{1.0};
    double vibratoHz = 0;
    double vibratoDepth = 0;  // in semitones
};

double MidiHz(double note);

// One note of a pitch gliding from hz to endHz (exponentially) over its length.
std::vector<float> Tone(double hz, double endHz, double seconds, const Timbre& timbre,
                        const Envelope& envelope);
inline std::vector<float> Tone(double hz, double seconds, const Timbre& timbre, const Envelope& envelope) {
    return Tone(hz, hz, seconds, timbre, envelope);
}

// White noise from a seed, shaped by a one-pole low-pass (cutoff in Hz; 0 keeps it white) and
// the envelope.
std::vector<float> Noise(uint32_t seed, double seconds, double lowPassHz, double highPassHz,
                         const Envelope& envelope);

class Track {
  public:
    // A wrapping track adds what runs past its end to its start.
    Track(double seconds, bool wrap);
    void Add(double at, const std::vector<float>& sound, double gain);
    // Scales so that the loudest sample is peak.
    void Normalise(double peak);
    // Fades the last seconds out (one-shots end on silence).
    void FadeOut(double seconds);
    const std::vector<float>& samples() const { return samples_; }

  private:
    std::vector<float> samples_;
    bool wrap_;
};

// A 16-bit mono PCM WAV file of the samples (clamped to -1..1).
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate = kRate);

}  // namespace gulpan_sounds
