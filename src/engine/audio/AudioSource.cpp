/*
 * Plays a source's clip on one lasting voice and each one-shot on a voice of its own, all taken
 * from the current backend. Backend() forgets the voice ids once that backend has changed. Sources
 * register when enabled, and SyncAll visits the registered ones to pass on field changes, destroy
 * the voices of finished one-shots and carry out the listener's pause.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"

namespace engine {
namespace {

// Every source that woke, so that the frame can apply field changes; handles of destroyed ones read empty.
std::vector<Ref<AudioSource>>& Registry() {
    static std::vector<Ref<AudioSource>> sources;
    return sources;
}

VoiceSettings Settings(float volume, float pitch, bool loop, bool mute) { return {mute ? 0.0f : volume, pitch, loop}; }

}  // namespace

AudioBackend* AudioSource::Backend() {
    AudioBackend& b = AudioSystem::Current();
    // A source starts with serial 0, which no backend carries, so its first call comes through
    // here too. Old ids are dropped without DestroyVoice, since the new backend may use the same
    // numbers for other voices.
    if (b.serial() != backendSerial_) {
        // The backend changed: voices of the old one are gone with it.
        voice_ = 0;
        oneShots_.clear();
        backendSerial_ = b.serial();
    }
    return &b;
}

int AudioSource::Voice() {
    AudioBackend* b = Backend();
    // Made on first use and kept for later plays; if the backend gives 0, Play gives up and the
    // next call tries again.
    if (!voice_) voice_ = b->CreateVoice();
    return voice_;
}

void AudioSource::OnEnable() {
    auto& reg = Registry();
    // Enabling a source again must not register it twice, or SyncAll would sync it twice.
    if (std::find(reg.begin(), reg.end(), this) == reg.end()) {
        std::erase_if(reg, [](const Ref<AudioSource>& s) { return !s; });
        reg.emplace_back(this);
    }
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { ReleaseVoices(); }

void AudioSource::ReleaseVoices() {
    // Fetched before the ids are read, so that those of a replaced backend are already cleared.
    AudioBackend* b = Backend();
    if (voice_) b->DestroyVoice(voice_);
    for (const OneShot& s : oneShots_) b->DestroyVoice(s.voice);
    voice_ = 0;
    oneShots_.clear();
}

void AudioSource::Play() {
    if (!clip) return;
    int v = Voice();
    if (!v) return;
    AudioBackend* b = Backend();
    // Set here as well as in EndFrame, so a sound started between frames begins at the current
    // master volume.
    b->SetMasterVolume(AudioListener::volume);
    b->Play(v, *clip, Settings(volume, pitch, loop, mute));
}

void AudioSource::Pause() {
    if (voice_) Backend()->Pause(voice_);
}

void AudioSource::UnPause() {
    if (voice_) Backend()->Resume(voice_);
}

void AudioSource::Stop() {
    AudioBackend* b = Backend();
    if (voice_) b->Stop(voice_);
    // The clip's voice is only stopped and serves the next Play, while one-shot voices are
    // destroyed because nothing starts them again.
    for (const OneShot& s : oneShots_) b->DestroyVoice(s.voice);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    AudioBackend* b = Backend();
    int v = b->CreateVoice();
    if (!v) return;
    b->SetMasterVolume(AudioListener::volume);
    // Does not loop even if the source does, so the voice can finish and Sync can destroy it. A
    // volume of 0.5 with a scale of 0.5 plays at 0.25.
    b->Play(v, *oneShot, Settings(volume * volumeScale, pitch, false, mute));
    oneShots_.push_back({v, oneShot, volumeScale});
}

bool AudioSource::isPlaying() {
    AudioBackend* b = Backend();
    if (voice_ && b->IsPlaying(voice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return b->IsPlaying(s.voice); });
}

float AudioSource::time() { return voice_ ? Backend()->PlaybackTime(voice_) : 0; }

void AudioSource::Sync() {
    AudioBackend* b = Backend();
    if (voice_) b->Apply(voice_, Settings(volume, pitch, loop, mute));
    std::erase_if(oneShots_, [&](const OneShot& s) {
        // A paused voice does not count as playing; without the second test a pause would destroy
        // the one-shot.
        if (b->IsPlaying(s.voice) || b->IsPaused(s.voice)) {
            b->Apply(s.voice, Settings(volume * s.volumeScale, pitch, false, mute));
            return false;
        }
        b->DestroyVoice(s.voice);
        return true;
    });
    // The listener's pause holds every sound and lets go only of those it held.
    if (AudioListener::pause && !pausedByListener_) {
        if (voice_) b->Pause(voice_);
        for (const OneShot& s : oneShots_) b->Pause(s.voice);
        pausedByListener_ = true;
    } else if (!AudioListener::pause && pausedByListener_) {
        if (voice_) b->Resume(voice_);
        for (const OneShot& s : oneShots_) b->Resume(s.voice);
        pausedByListener_ = false;
    }
}

void AudioSource::SyncAll() {
    auto& reg = Registry();
    std::erase_if(reg, [](const Ref<AudioSource>& s) { return !s; });
    // Walks a copy, so a change to the registry on the way cannot break the loop; each handle is
    // tested when its turn comes.
    for (auto& ref : std::vector<Ref<AudioSource>>(reg))
        if (AudioSource* s = ref.get()) s->Sync();
}

void AudioSource::StopAll() {
    for (auto& ref : std::vector<Ref<AudioSource>>(Registry()))
        if (AudioSource* s = ref.get()) s->Stop();
}

}  // namespace engine
