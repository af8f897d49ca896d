/*
 * Turns a resource path into a clip in three steps: Load reads the bytes and derives the name,
 * Decode picks a decoder by the leading bytes, and Create checks the shape and takes over the
 * samples. Decode and Create can also be called directly. A failed step logs an error and yields
 * nullptr.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>

#include "engine/audio/AudioDecode.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Resources.h"

namespace engine {
namespace {

bool StartsWith(const std::vector<unsigned char>& bytes, const char* magic) {
    size_t n = std::strlen(magic);
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, std::vector<int16_t> samples, int channels,
                                             int frequency) {
    // The channel test comes first, so the remainder is never taken by zero. Five samples in two
    // channels are refused because the last frame would be incomplete; an empty list passes.
    bool shapeOk = (channels == 1 || channels == 2) && frequency > 0 &&
                   samples.size() % static_cast<size_t>(channels) == 0;
    if (!shapeOk) {
        Debug::LogError("The audio clip '" + name + "' has no usable shape");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->data_ = std::move(samples);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::vector<unsigned char>& bytes, const std::string& name) {
    std::optional<DecodedAudio> audio;
    if (StartsWith(bytes, "RIFF")) audio = DecodeWav(bytes);
    else if (StartsWith(bytes, "OggS")) audio = DecodeOgg(bytes);
    if (!audio) {
        Debug::LogError("The audio clip '" + name + "' is no readable WAV or Ogg Vorbis sound");
        return nullptr;
    }
    return Create(name, std::move(audio->samples), audio->channels, audio->frequency);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& resourcePath) {
    auto bytes = Resources::LoadBytes(resourcePath, {".wav", ".ogg"});
    if (!bytes) {
        Debug::LogError("No audio clip at '" + resourcePath + "'");
        return nullptr;
    }
    auto slash = resourcePath.find_last_of('/');
    std::string name = slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
    // Only the last extension goes: "step.old.wav" becomes "step.old". A leading dot is kept, so
    // ".wav" does not become an empty name.
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return Decode(*bytes, name);
}

}  // namespace engine
