// Audio clips: decoded sound kept as 16-bit samples, loaded from .wav (PCM 8/16/24/32-bit or
// 32-bit float) and .ogg (Vorbis) files through the resources cache. Decoding never needs a
// sound device, so headless runs know every clip's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/content/Asset.h"

namespace host {

class AudioClip : public Asset {
  public:
    // Limits on what a file may claim, so that a bad header cannot ask for gigabytes.
    static constexpr int kMinFrequency = 4000;
    static constexpr int kMaxFrequency = 192000;
    static constexpr int kMaxChannels = 2;
    static constexpr double kMaxSeconds = 600;

    // Interleaved samples, channels 1 or 2; nullptr and *error when the values are out of range.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int channels, int frequency, std::string* error = nullptr);
    // A .wav or .ogg file's bytes (told apart by their header); nullptr and a one-line *error.
    static std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, std::string name,
                                             std::string* error);

    // The file's own name without folder or extension ("bg" for "Sounds/bg").
    const std::string& name() const { return name_; }
    // Seconds of sound.
    float length() const { return static_cast<float>(samples_) / static_cast<float>(frequency_); }
    // Sample frames (one value per channel each).
    size_t samples() const { return samples_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    const std::vector<int16_t>& data() const { return data_; }

  private:
    AudioClip() = default;
    std::string name_;
    std::vector<int16_t> data_;
    size_t samples_ = 0;
    int channels_ = 1;
    int frequency_ = 22050;
};

// Makes Resources::Load<AudioClip> work; calling it again does no harm.
void RegisterAudioClipLoader();

}  // namespace host
