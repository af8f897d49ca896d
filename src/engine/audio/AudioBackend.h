#pragma once
// What plays sounds: voices that play one clip each, and the master volume.
#include <cstdint>

namespace engine {

class AudioClip;

struct VoiceSettings {
    float volume = 1;
    float pitch = 1;
    bool loop = false;
};

class AudioBackend {
public:
    AudioBackend();
    virtual ~AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    // "openal", "openal-loopback" or "null".
    virtual const char* name() const = 0;
    // Voice ids are never 0 and never reused by one backend.
    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;
    // Starts the clip from its beginning.
    virtual void Play(int voice, const AudioClip& clip, const VoiceSettings& settings) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Apply(int voice, const VoiceSettings& settings) = 0;
    // Playing and not paused.
    virtual bool IsPlaying(int voice) = 0;
    virtual bool IsPaused(int voice) = 0;
    // Seconds into the clip.
    virtual float PlaybackTime(int voice) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    // Lets `seconds` of real time pass for backends that do not run by themselves.
    virtual void Advance(float seconds) {}

    // Tells backends apart even when one is made where an earlier one was freed.
    uint64_t serial() const { return serial_; }

private:
    uint64_t serial_;
};

}  // namespace engine
