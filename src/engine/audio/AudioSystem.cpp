/*
 * Chooses the backend that sounds play through and updates it in EndFrame. Constructing a system
 * makes it the current one and destroying it brings back the one before, so nested systems must
 * end in reverse order. Without a system, Current() hands out a shared null backend.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"

namespace engine {
namespace {

AudioSystem* g_current = nullptr;

std::unique_ptr<AudioBackend> OpenBackend(AudioSystem::Choice choice) {
    using Choice = AudioSystem::Choice;
    std::unique_ptr<AudioBackend> b;
    // Auto tries the device, then the loopback, then the null backend; Device and Loopback go
    // straight to null when their own fails to open.
    if (choice == Choice::Auto || choice == Choice::Device) b = OpenAlBackend::Open(OpenAlBackend::Kind::Device);
    if (!b && (choice == Choice::Auto || choice == Choice::Loopback)) b = OpenAlBackend::Open(OpenAlBackend::Kind::Loopback);
    if (!b) b = std::make_unique<NullAudioBackend>();
    Debug::Log(std::string("Audio plays through ") + b->name());
    return b;
}

}  // namespace

AudioSystem::AudioSystem(Choice choice) : backend_(OpenBackend(choice)), previous_(g_current) { g_current = this; }

AudioSystem::~AudioSystem() {
    // Sources still holding voices of this backend find them gone by its serial.
    if (g_current == this) g_current = previous_;
}

AudioBackend& AudioSystem::Current() {
    if (g_current) return *g_current->backend_;
    static NullAudioBackend fallback;
    return fallback;
}

void AudioSystem::EndFrame() {
    backend_->SetMasterVolume(AudioListener::volume);
    AudioSource::SyncAll();
    backend_->Advance(Time::unscaledDeltaTime);
}

void AudioSystem::Quit() { AudioSource::StopAll(); }

}  // namespace engine
