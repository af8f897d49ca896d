/*
 * Maps the engine's integer voices to OpenAL sources and its clips to OpenAL buffers. Open builds
 * the device and context, Play uploads a clip's samples on first use, and the state queries read
 * back from the source. OpenAL calls act on whichever context is current, so methods go through
 * MakeCurrent before touching sources or buffers. A real device mixes on its own, while a loopback
 * device produces sound only when Advance asks for it.
 */
#include "engine/audio/OpenAlBackend.h"

#include <algorithm>
#include <cmath>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Debug.h"

namespace engine {
namespace {

constexpr float kMinPitch = 0.01f;  // OpenAL refuses zero and negative pitch

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

struct Loopback {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

const Loopback& LoopbackFunctions() {
    // Looked up once, on first use. Without the extension the three pointers stay null, which Open
    // tests before using them.
    static const Loopback fns = [] {
        Loopback l;
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return l;
        l.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        l.supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        l.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        return l;
    }();
    return fns;
}

}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(Kind kind) {
    std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
    b->loopback_ = kind == Kind::Loopback;
    std::vector<ALCint> attrs;
    if (b->loopback_) {
        const Loopback& l = LoopbackFunctions();
        if (!l.open || !l.supported || !l.render) {
            Debug::LogWarning("OpenAL has no loopback device");
            return nullptr;
        }
        b->device_ = l.open(nullptr);
        // A device that opens but cannot mix 16-bit stereo at this rate is closed and nulled here,
        // so the null check below covers both failures and the destructor does not close it again.
        if (b->device_ && !l.supported(Dev(b->device_), b->mixRate_, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
            alcCloseDevice(Dev(b->device_));
            b->device_ = nullptr;
        }
        // Key and value pairs ended by a 0. The format must match what Advance reads back: two
        // 16-bit samples per frame.
        attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                 ALC_FREQUENCY, b->mixRate_, 0};
    } else {
        b->device_ = alcOpenDevice(nullptr);
    }
    if (!b->device_) {
        Debug::Log(b->loopback_ ? "OpenAL could not open a loopback device" : "OpenAL found no sound device");
        return nullptr;
    }
    b->context_ = alcCreateContext(Dev(b->device_), attrs.empty() ? nullptr : attrs.data());
    if (!b->context_ || !alcMakeContextCurrent(Ctx(b->context_))) {
        Debug::LogWarning("OpenAL could not make a context");
        return nullptr;  // the destructor closes the device
    }
    return b;
}

// Also runs on a half-built backend when Open fails, hence the null checks. Sources go before
// buffers because OpenAL refuses to delete a buffer that a source still uses, and the device goes
// last because it cannot close while it has a context.
OpenAlBackend::~OpenAlBackend() {
    if (context_ && MakeCurrent()) {
        for (auto& [voice, source] : sources_) alDeleteSources(1, &source);
        for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.name);
    }
    if (context_) {
        // A context must not be current when destroyed. Another backend's current context is left
        // alone.
        if (alcGetCurrentContext() == Ctx(context_)) alcMakeContextCurrent(nullptr);
        alcDestroyContext(Ctx(context_));
    }
    if (device_) alcCloseDevice(Dev(device_));
}

// Another backend (a test's) may have made its own context current since.
bool OpenAlBackend::MakeCurrent() {
    return alcGetCurrentContext() == Ctx(context_) || alcMakeContextCurrent(Ctx(context_));
}

// Returns 0 for an unknown voice, which callers take as nothing to do. Voice ids start at 1, so
// the 0 that a failed CreateVoice returns is harmless to pass on.
unsigned int OpenAlBackend::Source(int voice) const {
    auto it = sources_.find(voice);
    return it == sources_.end() ? 0 : it->second;
}

int OpenAlBackend::CreateVoice() {
    if (!MakeCurrent()) return 0;
    ALuint source = 0;
    // Clears any older error, so the check below reports only on alGenSources.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        Debug::LogWarning("OpenAL has no free source");
        return 0;
    }
    // Interface and effect sounds are not placed in space.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    sources_[nextVoice_] = source;
    return nextVoice_++;
}

void OpenAlBackend::DestroyVoice(int voice) {
    ALuint source = Source(voice);
    if (!source || !MakeCurrent()) return;
    alSourceStop(source);
    alDeleteSources(1, &source);
    sources_.erase(voice);
}

// Keeps one buffer per live clip, so repeated plays upload nothing. The key is the clip's address,
// which a new clip may reuse after the old one is freed; the weak pointer tells the two apart.
// Needs the context to be current already, as Play ensures.
unsigned int OpenAlBackend::BufferFor(const AudioClip& clip) {
    std::erase_if(buffers_, [](auto& kv) {
        if (!kv.second.alive.expired()) return false;
        alDeleteBuffers(1, &kv.second.name);
        return true;
    });
    Buffer& b = buffers_[&clip];
    if (b.name && !b.alive.expired()) return b.name;
    if (!b.name) alGenBuffers(1, &b.name);
    b.alive = clip.weak_from_this();
    // Any channel count other than 2 is uploaded as mono. The size is in bytes: 1000 samples make
    // 2000.
    ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(b.name, format, clip.data().data(), static_cast<ALsizei>(clip.data().size() * sizeof(int16_t)),
                 clip.frequency());
    return b.name;
}

void OpenAlBackend::Play(int voice, const AudioClip& clip, const VoiceSettings& settings) {
    ALuint source = Source(voice);
    if (!source || !MakeCurrent()) return;
    // OpenAL rejects a new buffer on a playing or paused source, so the source stops first.
    // Settings go in before the start, so the first samples already have the right volume and
    // pitch.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
    Apply(voice, settings);
    alSourcePlay(source);
}

void OpenAlBackend::Pause(int voice) {
    if (ALuint s = Source(voice); s && MakeCurrent() && State(voice) == AL_PLAYING) alSourcePause(s);
}

void OpenAlBackend::Resume(int voice) {
    // Only a paused source may pass: alSourcePlay would restart a playing one from the beginning
    // and start a stopped one.
    if (ALuint s = Source(voice); s && MakeCurrent() && State(voice) == AL_PAUSED) alSourcePlay(s);
}

void OpenAlBackend::Stop(int voice) {
    if (ALuint s = Source(voice); s && MakeCurrent()) alSourceStop(s);
}

void OpenAlBackend::Apply(int voice, const VoiceSettings& settings) {
    ALuint s = Source(voice);
    if (!s || !MakeCurrent()) return;
    alSourcef(s, AL_GAIN, std::max(0.0f, settings.volume));
    alSourcef(s, AL_PITCH, std::max(kMinPitch, settings.pitch));
    alSourcei(s, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
}

// An unknown voice or an unavailable context reads as stopped. It also leaves the context current,
// which PlaybackTime relies on for its own query.
int OpenAlBackend::State(int voice) {
    ALuint s = Source(voice);
    if (!s || !MakeCurrent()) return AL_STOPPED;
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    return state;
}

bool OpenAlBackend::IsPlaying(int voice) { return State(voice) == AL_PLAYING; }

bool OpenAlBackend::IsPaused(int voice) { return State(voice) == AL_PAUSED; }

float OpenAlBackend::PlaybackTime(int voice) {
    int state = State(voice);
    if (state != AL_PLAYING && state != AL_PAUSED) return 0;
    ALfloat t = 0;
    alGetSourcef(Source(voice), AL_SEC_OFFSET, &t);
    return t;
}

void OpenAlBackend::SetMasterVolume(float volume) {
    if (MakeCurrent()) alListenerf(AL_GAIN, std::max(0.0f, volume));
}

void OpenAlBackend::Advance(float seconds) {
    if (!loopback_ || seconds <= 0 || !MakeCurrent()) return;
    // Carries the fraction of a frame over, so rounding does not add up to drift. At 44100 Hz,
    // 0.016 s is 705.6 frames: 705 are mixed and 0.6 is kept, and the next such call reaches 706.2
    // and mixes 706.
    pendingFrames_ += static_cast<double>(seconds) * mixRate_;
    auto frames = static_cast<int>(pendingFrames_);
    pendingFrames_ -= frames;
    constexpr int kChunk = 4096;
    mixScratch_.resize(kChunk * 2);
    lastPeak_ = 0;
    // Mixes in pieces that fit the scratch buffer: 10000 frames become 4096, 4096 and 1808. Each
    // frame holds a left and a right sample, hence the doubled counts.
    for (int done = 0; done < frames; done += kChunk) {
        int n = std::min(kChunk, frames - done);
        LoopbackFunctions().render(Dev(device_), mixScratch_.data(), n);
        for (int i = 0; i < n * 2; ++i) lastPeak_ = std::max(lastPeak_, std::abs(static_cast<int>(mixScratch_[static_cast<size_t>(i)])));
    }
}

}  // namespace engine
