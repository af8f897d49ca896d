#pragma once
// The generated sounds, synthesised from code: landings, the dig and place sounds of each
// block material (four variants each), a few interface and combat sounds, and a calm music
// loop. Mono samples in -1..1 at kSampleRate.
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

inline constexpr int kSampleRate = 22050;

using Sound = std::pair<std::string, std::vector<float>>;

// Paths below the assets folder without ".wav": "sounds/fallsmall", "sounds/stone3",
// "sounds/dig_wood1", "sounds/music_calm", ...
std::vector<Sound> AllSounds();
// The block material stems; place sounds are "<stem><1..4>", dig sounds "dig_<stem><1..4>".
const std::vector<std::string>& MaterialStems();

// 16-bit PCM mono WAV bytes.
std::vector<unsigned char> EncodeWav(const std::vector<float>& samples, int sampleRate);

}  // namespace assetgen
