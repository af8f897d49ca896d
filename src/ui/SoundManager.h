#pragma once
// Plays short named clips as one-shot sound objects that remove themselves when done.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
}

class SoundManager : public engine::Component {
public:
    static inline engine::Ref<SoundManager> SOUND_MANAGER;
    static inline std::vector<std::shared_ptr<engine::AudioClip>> CLIPS;

    std::vector<std::shared_ptr<engine::AudioClip>> clips;

    void Awake() override;
    // The last clip of this name plays at volume 0.5; a name that matches none does nothing.
    void PlayAudio(const std::string& clipName);
    void PlayAudio(const std::string& clipName, float volume);
    // Its object lives for the clip's length times the pitch.
    void PlayAudio(const std::string& clipName, float volume, float pitch);
    void PlayAudio(const std::string& clipName, float volume, float pitch, bool bypassReverbZones);

private:
    struct Options {
        float volume = 0.5f;
        float pitch = 1;
        bool setPitch = false;
        bool bypassReverbZones = false;
        bool setBypass = false;
        bool lifeScalesWithPitch = false;
    };
    void Play(const std::string& clipName, const Options& options);
};
