#pragma once
// The audio part of the frame: applies the sources' settings and the master volume, lets a
// loopback device mix the frame's time, and ends finished one-shot sounds.
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Runtime.h"

namespace engine {

class AudioSystem : public EngineSystem {
public:
    enum class Choice {
        Auto,      // the default device, else the loopback device, else the null backend
        Device,    // the default device or the null backend
        Loopback,  // the loopback device or the null backend
        Null,
    };
    explicit AudioSystem(Choice choice = Choice::Auto);
    ~AudioSystem() override;

    void EndFrame() override;
    void Quit() override;

    AudioBackend& backend() { return *backend_; }

    // The backend that sources play on: the live audio system's, else a null backend.
    static AudioBackend& Current();

private:
    std::unique_ptr<AudioBackend> backend_;
    AudioSystem* previous_ = nullptr;
};

}  // namespace engine
