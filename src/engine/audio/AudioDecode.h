#pragma once
// Decoders from file bytes to 16-bit samples.
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

struct DecodedAudio {
    std::vector<int16_t> samples;  // interleaved
    int channels = 0;
    int frequency = 0;
};

// RIFF WAVE with PCM (8, 16, 24, 32 bits) or IEEE float (32 bits) data.
std::optional<DecodedAudio> DecodeWav(const std::vector<unsigned char>& bytes);
// Ogg Vorbis through stb_vorbis.
std::optional<DecodedAudio> DecodeOgg(const std::vector<unsigned char>& bytes);

}  // namespace engine
