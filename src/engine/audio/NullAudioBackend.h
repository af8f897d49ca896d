#pragma once
// Plays into nothing, but keeps time: a voice plays for its clip's length (divided by its
// pitch) of unscaled time, so isPlaying and the play position behave as with a device.
#include <map>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    int CreateVoice() override;
    void DestroyVoice(int voice) override { voices_.erase(voice); }
    void Play(int voice, const AudioClip& clip, const VoiceSettings& settings) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void Stop(int voice) override;
    void Apply(int voice, const VoiceSettings& settings) override;
    bool IsPlaying(int voice) override;
    bool IsPaused(int voice) override;
    float PlaybackTime(int voice) override;
    void SetMasterVolume(float volume) override { master_ = volume; }
    float masterVolume() const { return master_; }

private:
    struct Voice {
        float length = 0;
        VoiceSettings settings;
        bool playing = false, paused = false;
        double position = 0;  // seconds into the clip
        double since = 0;     // unscaled time the position was taken at
    };
    Voice* Find(int voice);
    // Brings the position up to now.
    void Settle(Voice& v);

    std::map<int, Voice> voices_;
    int nextVoice_ = 1;
    float master_ = 1;
};

}  // namespace engine
