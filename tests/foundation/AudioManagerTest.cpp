// The audio manager's clip look-up and playing.
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "foundation/AudioManager.h"

using FrameWork::Manager::AudioManager;

namespace {

// 4410 samples at 44100 per second, in one channel, make a tenth of a second of sound.
std::shared_ptr<engine::AudioClip> Tone(const std::string& name) {
    return engine::AudioClip::Create(name, std::vector<int16_t>(4410, 1000), 1, 44100);
}

TEST(AudioManagerTest, FindsClipsByNameInItsListThenInTheResources) {
    engine::Runtime rt;
    rt.AddSystem(std::make_shared<engine::AudioSystem>(engine::AudioSystem::Choice::Null));
    auto* manager = engine::GameObject::Create("anything")->AddComponent<AudioManager>();
    // Adding the manager renames its object, whatever it was called before.
    EXPECT_EQ(manager->gameObject()->name, "AudioManager");
    // Two separate clips with one name; comparing pointers tells which of them was found.
    auto first = Tone("click"), second = Tone("click");
    manager->audioClips = {first, second};
    EXPECT_EQ(manager->GetAudioClip("click"), first) << "the first of that name";
    // Not in the list, so the look-up goes on to the resources.
    auto fromResources = manager->GetAudioClip("sounds/fallbig");
    ASSERT_NE(fromResources, nullptr) << "the generated landing sound";
    EXPECT_EQ(manager->GetAudioClip("sounds/no such sound"), nullptr);

    // The look-ups above must not have created a source; only playing does.
    EXPECT_FALSE(manager->audioSource);
    manager->PlayBackground("click");
    ASSERT_TRUE(manager->audioSource) << "a source is added on first use";
    EXPECT_TRUE(manager->audioSource->isPlaying());
    manager->PlayBackground("sounds/no such sound");  // nothing to play: no failure
}

}  // namespace
