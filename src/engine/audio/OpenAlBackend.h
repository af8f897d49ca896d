#pragma once
// OpenAL Soft: the default output device, or a loopback device that mixes into nothing as
// fast as the frames ask (for machines without sound hardware and for tests).
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Object.h"

namespace engine {

class OpenAlBackend : public AudioBackend {
public:
    enum class Kind { Device, Loopback };
    // nullptr (logged) when that kind of device cannot be opened.
    static std::unique_ptr<OpenAlBackend> Open(Kind kind);
    ~OpenAlBackend() override;

    const char* name() const override { return loopback_ ? "openal-loopback" : "openal"; }
    int CreateVoice() override;
    void DestroyVoice(int voice) override;
    void Play(int voice, const AudioClip& clip, const VoiceSettings& settings) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void Stop(int voice) override;
    void Apply(int voice, const VoiceSettings& settings) override;
    bool IsPlaying(int voice) override;
    bool IsPaused(int voice) override;
    float PlaybackTime(int voice) override;
    void SetMasterVolume(float volume) override;
    // A loopback device mixes `seconds` of sound; a real device runs by itself.
    void Advance(float seconds) override;
    // The loudest sample a loopback device mixed in the last Advance (0 when all was silent).
    int lastPeak() const { return lastPeak_; }

private:
    struct Buffer {
        std::weak_ptr<const Object> alive;
        unsigned int name = 0;
    };
    OpenAlBackend() = default;
    bool MakeCurrent();
    unsigned int BufferFor(const AudioClip& clip);
    unsigned int Source(int voice) const;
    int State(int voice);

    void* device_ = nullptr;
    void* context_ = nullptr;
    bool loopback_ = false;
    int mixRate_ = 44100;
    double pendingFrames_ = 0;
    std::vector<short> mixScratch_;
    int lastPeak_ = 0;
    std::map<int, unsigned int> sources_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    int nextVoice_ = 1;
};

}  // namespace engine
