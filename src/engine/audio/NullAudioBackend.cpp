/*
 * Simulates playback by arithmetic on the unscaled clock. A voice keeps a position and the time it
 * was taken at, and Settle carries both forward to now. Pausing, resuming, changing settings and
 * asking for the play state or time all settle first, so time already passed counts at the old
 * pitch. Nothing runs in between: a clip's end is noticed at the next settling call.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace engine {

int NullAudioBackend::CreateVoice() {
    voices_[nextVoice_] = Voice{};
    return nextVoice_++;
}

NullAudioBackend::Voice* NullAudioBackend::Find(int voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

void NullAudioBackend::Settle(Voice& v) {
    double now = Time::unscaledTime;
    if (v.playing && !v.paused) {
        // A looping 2 s clip at position 1.5, settled 1 s later at pitch 1.5, reaches 3.0 and
        // wraps to 1.0; without looping it ends. A negative pitch counts as 0 and holds the
        // position.
        v.position += (now - v.since) * std::max(0.0f, v.settings.pitch);
        if (v.length <= 0) v.playing = false;
        else if (v.settings.loop) v.position = std::fmod(v.position, static_cast<double>(v.length));
        else if (v.position >= v.length) v.playing = false;
    }
    // Moves on even while paused, so Resume does not count the paused time.
    v.since = now;
}

void NullAudioBackend::Play(int voice, const AudioClip& clip, const VoiceSettings& settings) {
    Voice* v = Find(voice);
    if (!v) return;
    *v = Voice{clip.length(), settings, true, false, 0, Time::unscaledTime};
}

void NullAudioBackend::Pause(int voice) {
    if (Voice* v = Find(voice); v && v->playing) {
        Settle(*v);
        // Settling may just have ended the clip, and an ended voice must not become paused.
        v->paused = v->playing;
    }
}

void NullAudioBackend::Resume(int voice) {
    if (Voice* v = Find(voice)) {
        Settle(*v);
        v->paused = false;
    }
}

void NullAudioBackend::Stop(int voice) {
    if (Voice* v = Find(voice)) {
        v->playing = v->paused = false;
        v->position = 0;
    }
}

void NullAudioBackend::Apply(int voice, const VoiceSettings& settings) {
    if (Voice* v = Find(voice)) {
        Settle(*v);
        v->settings = settings;
    }
}

bool NullAudioBackend::IsPlaying(int voice) {
    Voice* v = Find(voice);
    if (!v) return false;
    Settle(*v);
    return v->playing && !v->paused;
}

bool NullAudioBackend::IsPaused(int voice) {
    Voice* v = Find(voice);
    return v && v->playing && v->paused;
}

float NullAudioBackend::PlaybackTime(int voice) {
    Voice* v = Find(voice);
    if (!v) return 0;
    Settle(*v);
    return v->playing ? static_cast<float>(v->position) : 0;
}

}  // namespace engine
