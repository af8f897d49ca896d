#pragma once
// A sound in memory as 16-bit samples, interleaved per frame, one or two channels. Clips come
// from WAV or Ogg Vorbis bytes, from the assets folder by resource path, or from code.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AudioClip : public Object {
public:
    // Samples interleaved per frame; frequency in Hz. nullptr (logged) for a bad shape.
    static std::shared_ptr<AudioClip> Create(const std::string& name, std::vector<int16_t> samples, int channels,
                                             int frequency);
    // WAV (PCM 8/16/24/32-bit or 32-bit float) or Ogg Vorbis, told apart by their first bytes;
    // nullptr (logged) when the bytes are neither or are damaged.
    static std::shared_ptr<AudioClip> Decode(const std::vector<unsigned char>& bytes, const std::string& name);
    // A clip of the assets folder ("sounds/fallsmall"; ".wav" or ".ogg" may be left out).
    static std::shared_ptr<AudioClip> Load(const std::string& resourcePath);

    std::string name;

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames: samples per channel.
    int samples() const { return static_cast<int>(data_.size()) / channels_; }
    // Seconds.
    float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
    const std::vector<int16_t>& data() const { return data_; }

private:
    std::vector<int16_t> data_;
    int channels_ = 1;
    int frequency_ = 44100;
};

}  // namespace engine
