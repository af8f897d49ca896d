// The host's callback receiver: rewards and payments through the bridge, late deliveries,
// and the Delete key that only works with --debug-keys.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Host.h"
#include "engine/settings/Settings.h"
#include "host/Constant.h"
#include "host/RewardNode.h"

using namespace engine;

namespace {

class RewardNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::DeleteAll();
        // Input state is global, so keys left over from another test are dropped first.
        Input::Reset();
        rt.AddSystem(std::make_shared<InputSystem>(input));
        rt.AddSystem(std::make_shared<HostSystem>());
        bridge = GameObject::Create("Constant")->AddComponent<Constant>();
        // The host addresses its messages by object name, so the receiver must carry exactly this
        // one.
        GameObject::Create(RewardNode::kObjectName)->AddComponent<RewardNode>();
        rt.Frame(0.02f);
    }
    void TearDown() override {
        // The switch is static and would otherwise stay on for later tests.
        RewardNode::debugKeys = false;
        Settings::DeleteAll();
    }
    // Press and release each get a frame of their own, so a second call counts as a new key press
    // and not as a key still held down.
    void PressDelete() {
        input->PressKey(KeyCode::Delete);
        rt.Frame(0.02f);
        input->ReleaseKey(KeyCode::Delete);
        rt.Frame(0.02f);
    }
    // Shared with the InputSystem, so a test can press keys after the system has been added.
    std::shared_ptr<ScriptedInput> input = std::make_shared<ScriptedInput>();
    Runtime rt;
    Constant* bridge = nullptr;
};

TEST_F(RewardNodeTest, HostCallbacksByNameRunTheLatestRequestsCallback) {
    int first = 0, second = 0, paid = 0;
    bridge->rewardEvent.Add([&] { ++first; });
    // Clearing before adding repeats by hand what a newer request does to an older one, so the
    // first callback must never run.
    bridge->rewardEvent.Clear();
    bridge->rewardEvent.Add([&] { ++second; });
    bridge->orderEvent.Add([&] { ++paid; });
    Host::SendMessage(RewardNode::kObjectName, "RewardSuccess");
    Host::SendMessage(RewardNode::kObjectName, "RewardSuccess");
    Host::SendMessage(RewardNode::kObjectName, "buySuccess");
    Host::SendMessage(RewardNode::kObjectName, "budan", "7");
    // The sent messages are checked after a frame, in which the receiver handles them.
    rt.Frame(0.02f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);  // a reward reported twice is granted twice
    EXPECT_EQ(paid, 1);
    // The text sent along becomes part of the key: "7" gives "budan7".
    EXPECT_EQ(Settings::GetInt("budan7"), 1);
}

TEST_F(RewardNodeTest, DeleteErasesEverythingOnlyWithDebugKeys) {
    Settings::SetString("ShengCun", "{}");
    Settings::SetString("lang", "en");
    PressDelete();
    EXPECT_TRUE(Settings::HasKey("ShengCun"));
    EXPECT_TRUE(Settings::HasKey("lang"));
    // The same key press is repeated with nothing but the switch changed, so the switch alone
    // explains the erasing.
    RewardNode::debugKeys = true;
    PressDelete();
    EXPECT_FALSE(Settings::HasKey("ShengCun"));
    EXPECT_FALSE(Settings::HasKey("lang"));
}

TEST_F(RewardNodeTest, TheReceiverOutlivesASceneLoad) {
    // The builder is empty, so a receiver found after the load must be the old one and not a
    // replacement.
    rt.RegisterScene("next", [] {});
    rt.LoadSceneNow("next");
    rt.Frame(0.02f);
    EXPECT_NE(GameObject::Find(RewardNode::kObjectName), nullptr);
}

}  // namespace
