/*
 * Playing by name or by clip ends as a one-shot on one audio source, added to this object when
 * first needed.
 */
#include "foundation/AudioManager.h"

#include "engine/core/GameObject.h"

namespace FrameWork::Manager {

void AudioManager::CheckAudioComponent() {
    if (!audioSource) audioSource = gameObject()->AddComponent<engine::AudioSource>([](engine::AudioSource& s) {
        s.playOnAwake = false;
    });
}

std::shared_ptr<engine::AudioClip> AudioManager::GetAudioClip(const std::string& name) {
    for (const auto& clip : audioClips)
        if (clip && clip->name == name) return clip;
    // The result is not added to audioClips, so the next request asks Load again.
    return engine::AudioClip::Load(name);
}

void AudioManager::PlayBackground(const std::shared_ptr<engine::AudioClip>& clip) {
    CheckAudioComponent();
    // A name that found no clip arrives here as null and plays nothing.
    if (clip && audioSource) audioSource->PlayOneShot(clip);
}

void AudioManager::PlayBackground(const std::string& audioName) { PlayBackground(GetAudioClip(audioName)); }

}  // namespace FrameWork::Manager
