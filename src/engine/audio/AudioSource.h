#pragma once
// Plays a clip on its object: volume, pitch, looping, reverb-zone bypass, play on awake,
// play/pause/stop, and one-shot sounds that overlap whatever plays.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioBackend;

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    // Starts the clip whenever the source is enabled.
    bool playOnAwake = true;
    // Kept for the scenes; there are no reverb zones to bypass.
    bool bypassReverbZones = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Play();
    void Pause();
    void UnPause();
    // Stops the clip and every one-shot sound of this source.
    void Stop();
    // Plays `oneShot` once over whatever plays, at volume x volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    // The clip or a one-shot sound is playing (a paused clip is not).
    bool isPlaying();
    // Seconds into the clip.
    float time();

    // Applies changed fields and the pause flag to every source; ends finished one-shots.
    static void SyncAll();
    static void StopAll();

private:
    struct OneShot {
        int voice;
        std::shared_ptr<AudioClip> clip;  // kept while it sounds
        float volumeScale;
    };
    AudioBackend* Backend();
    int Voice();
    void Sync();
    void ReleaseVoices();

    int voice_ = 0;
    std::vector<OneShot> oneShots_;
    uint64_t backendSerial_ = 0;
    bool pausedByListener_ = false;
};

}  // namespace engine
