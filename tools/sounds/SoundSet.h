// Every sound the game plays, made by the synthesiser: the music loop "bg" and the effects.
// The files go to content/Resources/Sounds as 16-bit mono WAV at 22,050 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gulpan_sounds {

struct SoundFile {
    std::string name;  // without extension: "bg", "tap_button" ...
    std::vector<float> samples;
    std::vector<uint8_t> bytes;  // the WAV file
    bool loops = false;
};

// The music loop's length, a whole number of bars.
double MusicSeconds();

std::vector<SoundFile> BuildSounds();
// Writes name.wav for each file into dir (made when missing); false and error on failure.
bool WriteSounds(const std::vector<SoundFile>& files, const std::string& dir, std::string& error);

}  // namespace gulpan_sounds
