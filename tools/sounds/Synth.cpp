/*
 * Turns tone and noise settings into float samples at kRate, mixes them and packs the mix as WAV
 * bytes. Tone and Noise each return their own buffer, shaped by EnvelopeAt, and Track::Add sums
 * such buffers at a time offset. Sums can pass 1, so Normalise belongs after the last Add and
 * before EncodeWav, which clips.
 */
#include "tools/sounds/Synth.h"

#include <algorithm>
#include <cmath>

namespace gulpan_sounds {
namespace {
constexpr double kTwoPi = 6.283185307179586;

// The release multiplies whatever level the decay has reached: with release 0.02 and 0.005 s left,
// the level is cut to a quarter. An attack of 0 skips the division, as t is never below 0.
double EnvelopeAt(const Envelope& e, double t, double length) {
    double a =
        t < e.attack ? t / e.attack : e.sustain + (1.0 - e.sustain) * std::exp(-(t - e.attack) / e.decay);
    const double left = length - t;
    if (e.release > 0 && left < e.release) a *= std::max(0.0, left / e.release);
    return a;
}

// Rounds to the nearest frame, so 0.5 s is 11,025; negative times count as 0.
size_t Frames(double seconds) {
    return static_cast<size_t>(std::llround(std::max(0.0, seconds) * kRate));
}
}  // namespace

double MidiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Both pitches must be above 0 for the logarithm. A glide from 440 to 880 Hz passes about 622 Hz
// halfway, equal musical steps in equal times.
std::vector<float> Tone(double hz, double endHz, double seconds, const Timbre& timbre,
                        const Envelope& envelope) {
    const size_t n = Frames(seconds);
    std::vector<float> out(n);
    double phase = 0;
    const double ratio = std::log(endHz / hz);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double f = hz * std::exp(ratio * (t / seconds));
        if (timbre.vibratoDepth > 0)
            f *= std::pow(2.0, timbre.vibratoDepth / 12.0 * std::sin(kTwoPi * timbre.vibratoHz * t));
        double v = 0;
        for (size_t h = 0; h < timbre.harmonics.size(); ++h) {
            const double k = static_cast<double>(h + 1);
            if (f * k >= kRate / 2.0) break;  // no aliasing
            v += timbre.harmonics[h] * std::sin(phase * k);
        }
        out[i] = static_cast<float>(v * EnvelopeAt(envelope, t, seconds));
        // Summing the phase step by step keeps the wave continuous while f changes; sin(f * t)
        // would jump.
        phase += kTwoPi * f / kRate;
        // Taking off whole turns keeps the phase small and is inaudible, since each harmonic
        // multiplies it by a whole number.
        if (phase > kTwoPi * 64) phase -= kTwoPi * 64;
    }
    return out;
}

std::vector<float> Noise(uint32_t seed, double seconds, double lowPassHz, double highPassHz,
                         const Envelope& envelope) {
    const size_t n = Frames(seconds);
    std::vector<float> out(n);
    // Xorshift would stay at 0 forever from a zero seed.
    uint32_t x = seed ? seed : 0x9E3779B9u;
    const double lp = lowPassHz > 0 ? 1.0 - std::exp(-kTwoPi * lowPassHz / kRate) : 1.0;
    const double hp = highPassHz > 0 ? 1.0 - std::exp(-kTwoPi * highPassHz / kRate) : 0.0;
    double low = 0, slow = 0;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const double white = static_cast<double>(x) / 2147483648.0 - 1.0;
        low += lp * (white - low);
        // The high-pass is what remains after a slower low-pass is subtracted; with hp at 0, slow
        // stays 0 and nothing is removed.
        slow += hp * (low - slow);
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>((low - slow) * EnvelopeAt(envelope, t, seconds));
    }
    return out;
}

Track::Track(double seconds, bool wrap) : samples_(Frames(seconds)), wrap_(wrap) {}

void Track::Add(double at, const std::vector<float>& sound, double gain) {
    if (samples_.empty()) return;
    const size_t start = Frames(at);
    for (size_t i = 0; i < sound.size(); ++i) {
        size_t j = start + i;
        if (j >= samples_.size()) {
            if (!wrap_) break;
            // The remainder also handles sounds longer than the track: with 100 frames and a start
            // of 90, sample 15 lands on frame 5.
            j %= samples_.size();
        }
        samples_[j] = static_cast<float>(samples_[j] + gain * sound[i]);
    }
}

void Track::Normalise(double peak) {
    float loudest = 0;
    for (float v : samples_) loudest = std::max(loudest, std::abs(v));
    // A silent track stays as it is, which avoids dividing by zero.
    if (loudest <= 0) return;
    const double scale = peak / loudest;
    for (float& v : samples_) v = static_cast<float>(v * scale);
}

void Track::FadeOut(double seconds) {
    const size_t n = std::min(Frames(seconds), samples_.size());
    // Runs backwards from the last sample, which becomes exactly 0; with n = 4 the final gains are
    // 0.75, 0.5, 0.25, 0.
    for (size_t i = 0; i < n; ++i) {
        samples_[samples_.size() - 1 - i] *=
            static_cast<float>(static_cast<double>(i) / static_cast<double>(n));
    }
}

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate) {
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out(44 + static_cast<size_t>(data));
    size_t at = 0;
    // Writes the low byte first, as WAV needs, whatever the machine's byte order.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(t[i]);
    };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 + data - 8.
    put(36 + data, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(data, 4);
    for (float v : samples) {
        // Clamping comes before scaling so that loud samples clip instead of wrapping round to the
        // opposite sign.
        const long s = std::lround(std::clamp(static_cast<double>(v), -1.0, 1.0) * 32767.0);
        put(static_cast<uint16_t>(static_cast<int16_t>(s)), 2);
    }
    return out;
}

}  // namespace gulpan_sounds
