/*
 * Turns a clip name into a temporary child object that carries an audio source and a timed
 * self-destruction. The PlayAudio overloads only fill an Options; Play does the lookup and builds
 * the object. Awake has to run first, because Play searches the static CLIPS, which it fills.
 */
#include "ui/SoundManager.h"

#include "creatures/DestroyWithDelay.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

void SoundManager::Awake() {
    SOUND_MANAGER = this;
    // A copy of the vector: later edits to `clips` don't reach Play, and another manager's Awake
    // replaces the list for everyone.
    CLIPS = clips;
}

void SoundManager::PlayAudio(const std::string& clipName) { Play(clipName, {}); }

void SoundManager::PlayAudio(const std::string& clipName, float volume) {
    Options o;
    o.volume = volume;
    Play(clipName, o);
}

void SoundManager::PlayAudio(const std::string& clipName, float volume, float pitch) {
    Options o;
    o.volume = volume;
    o.pitch = pitch;
    o.setPitch = true;
    o.lifeScalesWithPitch = true;
    Play(clipName, o);
}

void SoundManager::PlayAudio(const std::string& clipName, float volume, float pitch, bool bypassReverbZones) {
    Options o;
    o.volume = volume;
    o.pitch = pitch;
    o.setPitch = true;
    o.bypassReverbZones = bypassReverbZones;
    o.setBypass = true;
    Play(clipName, o);
}

void SoundManager::Play(const std::string& clipName, const Options& o) {
    std::shared_ptr<engine::AudioClip> clip;
    for (const auto& c : CLIPS)  // the last clip of that name wins
        if (c && c->name == clipName) clip = c;
    if (!clip) return;
    engine::GameObject* sound = engine::GameObject::Create(clipName);
    sound->transform()->SetParent(transform(), false);
    float life = o.lifeScalesWithPitch ? clip->length() * o.pitch : clip->length();
    sound->AddComponent<DestroyWithDelay>([life](DestroyWithDelay& d) { d.delay = life; });
    sound->AddComponent<engine::AudioSource>([&](engine::AudioSource& source) {
        // Playback starts by the explicit Play call below, after clip and volume are set.
        source.playOnAwake = false;
        source.clip = clip;
        source.volume = o.volume;
        // Pitch and bypass are written only if the overload supplied them; otherwise the source
        // keeps its own values.
        if (o.setPitch) source.pitch = o.pitch;
        if (o.setBypass) source.bypassReverbZones = o.bypassReverbZones;
    })->Play();
}
