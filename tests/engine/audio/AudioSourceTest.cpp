// Sources playing clips on the loopback device and on the null backend: play, pause, stop,
// looping, pitch, one-shots, play on awake, and the master volume.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {
// Found by lookup in the enum's namespace; test listings name the backend.
static void PrintTo(const AudioSystem::Choice& c, std::ostream* os) {
    // The enum's integer value indexes this table, so the strings must stand in the order of the
    // enumerators.
    static const char* const kNames[] = {"Auto", "Device", "Loopback", "Null"};
    *os << kNames[static_cast<int>(c)];
}
}  // namespace engine

namespace {

using namespace engine;

// The frame length Run steps by: a duration in these tests is a number of 10 ms frames.
constexpr float kDt = 0.01f;

// A loud square wave of `seconds` at 8 kHz.
std::shared_ptr<AudioClip> Tone(float seconds) {
    // The count is seconds times the rate: Tone(0.1f) holds 800 samples in one channel.
    std::vector<int16_t> s(static_cast<size_t>(seconds * 8000));
    // The sign flips every 8 samples, so a full period is 16 samples, or 500 Hz at 8 kHz.
    for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 8) % 2 ? 20000 : -20000;
    return AudioClip::Create("tone", std::move(s), 1, 8000);
}

// Each test body runs once per backend listed in the instantiation below. Only OpenAlBackend
// reports a peak, so checks on loudness have to allow for the null backend.
class AudioSourceTest : public ::testing::TestWithParam<AudioSystem::Choice> {
protected:
    void SetUp() override {
        // The listener's fields are static and outlive a test, so they are set back both here and
        // in TearDown.
        AudioListener::volume = 1;
        AudioListener::pause = false;
        audio = std::make_shared<AudioSystem>(GetParam());
        // Asking for loopback may yield another backend, and only the name tells. Skipping here
        // leaves `source` null, which is fine because the test body then does not run; TearDown
        // still does, and touches only the statics.
        if (GetParam() == AudioSystem::Choice::Loopback && std::string(audio->backend().name()) != "openal-loopback")
            GTEST_SKIP() << "no OpenAL loopback device";
        runtime.AddSystem(audio);
        source = GameObject::Create("speaker")->AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
    }
    void TearDown() override {
        AudioListener::volume = 1;
        AudioListener::pause = false;
    }
    void Run(float seconds) {
        // Adding 0.01f repeatedly gathers rounding error. The slack keeps a sum just short of the
        // target from costing an extra frame, so Run(0.05f) is five frames.
        for (float t = 0; t < seconds - 1e-4f; t += kDt) runtime.Frame(kDt);
    }
    // The loudest sample of the last frame, or -1 on backends that mix nothing.
    int Peak() {
        auto* al = dynamic_cast<OpenAlBackend*>(&audio->backend());
        return al ? al->lastPeak() : -1;
    }
    // The mixer dithers its output, so silence is a sample or two of noise.
    bool Silent() { return Peak() < 64; }

    Runtime runtime;
    std::shared_ptr<AudioSystem> audio;
    AudioSource* source = nullptr;
};

TEST_P(AudioSourceTest, PlaysForTheClipsLengthAndStops) {
    source->clip = Tone(0.1f);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    Run(0.05f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(GetParam() == AudioSystem::Choice::Null || !Silent());
    EXPECT_GT(source->time(), 0.0f);
    // This brings the total to 0.15 s, past the end of the 0.1 s clip.
    Run(0.1f);
    EXPECT_FALSE(source->isPlaying());
    source->Play();  // again from the start
    Run(0.02f);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // The peak belongs to the last mixed frame, so new frames must run before the silence can be
    // seen.
    Run(0.02f);
    EXPECT_TRUE(Silent()) << "silence after Stop";
}

TEST_P(AudioSourceTest, PauseHoldsThePlaceAndUnpauseGoesOn) {
    source->clip = Tone(0.1f);
    source->Play();
    Run(0.06f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // The pause is longer than the whole clip. With 0.06 s of 0.1 s played, 0.04 s must still be
    // left afterwards, and the next 0.1 s uses it up.
    Run(0.2f);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying()) << "the paused part was not used up";
    Run(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSourceTest, LoopingAndPitch) {
    source->clip = Tone(0.1f);
    source->loop = true;
    source->Play();
    // Three and a half passes of the clip, so about 0.05 s of the current pass is left. At double
    // pitch that takes some 0.025 s, well inside the 0.08 s run below.
    Run(0.35f);
    EXPECT_TRUE(source->isPlaying());
    source->loop = false;
    source->pitch = 2;  // applied at the next frame: what is left plays twice as fast
    Run(0.08f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSourceTest, OneShotsOverlapAndEnd) {
    // Set but never played. At 0.5 s it would still be sounding at the last check, 0.15 s in, had
    // a one-shot started it.
    source->clip = Tone(0.5f);
    source->PlayOneShot(Tone(0.05f));
    source->PlayOneShot(Tone(0.1f), 0.5f);
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(source->isPlaying());
    Run(0.07f);
    EXPECT_TRUE(source->isPlaying()) << "the longer one still sounds";
    Run(0.08f);
    EXPECT_FALSE(source->isPlaying()) << "one-shots do not start the source's own clip";
}

TEST_P(AudioSourceTest, PlayOnAwakeStartsAndDisablingStops) {
    // playOnAwake is left at its default here, unlike the fixture's source, and the sound is
    // expected before any frame has run.
    auto* music = GameObject::Create("music")->AddComponent<AudioSource>([](AudioSource& s) {
        s.clip = Tone(1);
        s.loop = true;
    });
    EXPECT_TRUE(music->isPlaying());
    music->setEnabled(false);
    EXPECT_FALSE(music->isPlaying());
    music->setEnabled(true);
    EXPECT_TRUE(music->isPlaying());
    Destroy(music->gameObject());
    Run(3 * kDt);  // destroyed at the end of the first frame; the mixer fades it out in the next
    EXPECT_TRUE(Silent()) << "a destroyed source falls silent";
}

TEST_P(AudioSourceTest, MasterVolumeAndMuteSilenceEverything) {
    // The null backend has no peak to measure, so there the test checks that one frame carries the
    // listener's volume to the backend.
    if (GetParam() != AudioSystem::Choice::Loopback) {
        AudioListener::volume = 0;
        Run(kDt);
        EXPECT_EQ(dynamic_cast<NullAudioBackend&>(audio->backend()).masterVolume(), 0);
        return;
    }
    source->clip = Tone(1);
    source->Play();
    // A one-shot sounds beside the clip, so the master volume has to silence both kinds of voice.
    source->PlayOneShot(Tone(1));
    Run(0.05f);
    int loud = Peak();
    EXPECT_GT(loud, 10000);
    AudioListener::volume = 0;
    Run(0.05f);
    EXPECT_TRUE(Silent());
    EXPECT_TRUE(source->isPlaying()) << "silent, but still playing";
    AudioListener::volume = 1;
    // The master volume is back at 1, so the drop in the peak comes from the source's own volume.
    // Half the old peak is a loose bound for a quarter of the volume.
    source->volume = 0.25f;
    source->Stop();
    source->Play();
    Run(0.05f);
    EXPECT_LT(Peak(), loud / 2);
    source->mute = true;
    Run(0.05f);
    EXPECT_TRUE(Silent());
}

TEST_P(AudioSourceTest, ListenerPauseHoldsEverySound) {
    source->clip = Tone(0.1f);
    source->Play();
    Run(0.05f);
    AudioListener::pause = true;
    // Twice the clip's length passes while paused, yet the 0.05 s that was left must still play
    // afterwards.
    Run(0.2f);
    EXPECT_FALSE(source->isPlaying());
    AudioListener::pause = false;
    Run(kDt);
    EXPECT_TRUE(source->isPlaying());
}

// The name function calls everything but Null "Loopback". Adding a third choice needs a name of
// its own, since GoogleTest requires unique names.
INSTANTIATE_TEST_SUITE_P(Backends, AudioSourceTest,
                         ::testing::Values(AudioSystem::Choice::Loopback, AudioSystem::Choice::Null),
                         [](const auto& info) { return info.param == AudioSystem::Choice::Null ? "Null" : "Loopback"; });

TEST(AudioSourceFallbackTest, SourcesOutliveTheirAudioSystemSafely) {
    Runtime runtime;
    auto clip = Tone(0.1f);
    AudioSource* source = nullptr;
    {
        // This system is never added to the runtime; its existence is enough for the source to
        // play. It dies at the end of the block, while the source lives on in the runtime.
        AudioSystem audio(AudioSystem::Choice::Null);
        source = GameObject::Create("s")->AddComponent<AudioSource>([&](AudioSource& s) { s.clip = clip; });
        EXPECT_TRUE(source->isPlaying());
    }
    EXPECT_FALSE(source->isPlaying()) << "the voice went with its backend";
    source->Play();  // on the fallback backend
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
}

}  // namespace
