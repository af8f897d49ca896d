#pragma once
// Looks up audio clips by name (its own list first, then the resources) and plays them.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "foundation/MonoSingletonBase.h"
#include "foundation/PlayType.h"

namespace FrameWork::Manager {

class AudioManager : public Tools::MonoSingletonBase<AudioManager> {
public:
    std::vector<std::shared_ptr<engine::AudioClip>> audioClips;
    float soundVolume = 1;
    float backgroundVolume = 1;
    engine::Ref<engine::AudioSource> audioSource;

    void CheckAudioComponent();
    // The first clip of that name in audioClips, else the resource at that path; nullptr when neither.
    std::shared_ptr<engine::AudioClip> GetAudioClip(const std::string& name);
    // Plays the clip once over whatever is playing.
    void PlayBackground(const std::shared_ptr<engine::AudioClip>& clip);
    void PlayBackground(const std::string& audioName);
    // What the kinds of play mean is not decided yet; this does nothing.
    void PlayAudio(const std::string& audioName, PlayType playType = PlayType::Background) {}

protected:
    void OnAwake() override { gameObject()->name = "AudioManager"; }
};

}  // namespace FrameWork::Manager
