// Save points: every five minutes of play (as the program sets it), when the game goes to the
// background, when asked, and at quit; each runs every component's OnSave and then the hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Debug.h"

using namespace engine;

namespace {

// Callbacks and hooks append their names to one global list, and the tests compare that list, or
// its count of OnSave, to see when saves come and in what order. The fixture registers one hook of
// each kind and one Saver, then the tests drive frames by hand. The list outlives each fixture, so
// the constructor has to clear it.
std::vector<std::string> g_calls;

class Saver : public Component {
public:
    bool askInUpdate = false;
    void Update() override {
        if (askInUpdate) Runtime::current().RequestSave("asked");
        // Reset after the request, so setting the flag once asks for one save.
        askInUpdate = false;
    }
    void LateUpdate() override { g_calls.push_back("LateUpdate"); }
    void OnSave() override { g_calls.push_back("OnSave"); }
    void OnApplicationQuit() override { g_calls.push_back("OnApplicationQuit"); }
};

class SavePointTest : public ::testing::Test {
protected:
    SavePointTest() {
        g_calls.clear();
        rt.saveHooks.push_back([] { g_calls.push_back("save hook"); });
        rt.quitHooks.push_back([] { g_calls.push_back("quit hook"); });
        saver = GameObject::Create("saver")->AddComponent<Saver>();
    }
    // With a single Saver in the scene, one save point adds one OnSave entry.
    int Saves() const { return static_cast<int>(std::count(g_calls.begin(), g_calls.end(), "OnSave")); }

    Runtime rt;
    Saver* saver = nullptr;
};

TEST_F(SavePointTest, AutosaveComesEveryIntervalOfPlay) {
    LogCapture log;
    rt.autosaveInterval = 300;
    for (int i = 0; i < 299; ++i) rt.Frame(1.0f);
    EXPECT_EQ(Saves(), 0);
    rt.Frame(1.0f);
    EXPECT_EQ(Saves(), 1) << "after 300 s of frames";
    EXPECT_TRUE(log.Contains("Saving (autosave)"));
    rt.Frame(1.0f);
    saver->askInUpdate = true;  // a save point in between starts the interval again
    rt.Frame(1.0f);
    EXPECT_EQ(Saves(), 2);
    // The asked save came two seconds after the autosave. Had the interval not started again, the
    // next autosave would fall on the 298th of these frames and break the check below.
    for (int i = 0; i < 299; ++i) rt.Frame(1.0f);
    EXPECT_EQ(Saves(), 2);
    rt.Frame(1.0f);
    EXPECT_EQ(Saves(), 3);
}

TEST_F(SavePointTest, AskedDuringAFrameItComesAtItsEndAndOutsideAFrameAtOnce) {
    rt.Frame(0.02f);
    // Drops what the first frame logged, so the lists below can be compared in full.
    g_calls.clear();
    saver->askInUpdate = true;
    rt.Frame(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"LateUpdate", "OnSave", "save hook"}));
    g_calls.clear();
    rt.RequestSave("now");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"OnSave", "save hook"}));
}

TEST_F(SavePointTest, GoingToTheBackgroundSavesInThatFrame) {
    LogCapture log;
    auto input = std::make_shared<ScriptedInput>();
    // The test and the system share one scripted input, so a call on it here is seen by the next
    // frame.
    rt.AddSystem(std::make_shared<InputSystem>(input));
    rt.Frame(0.02f);
    EXPECT_EQ(Saves(), 0);
    input->GoToBackground();
    rt.Frame(0.02f);
    EXPECT_EQ(Saves(), 1);
    EXPECT_TRUE(log.Contains("Saving (the game goes to the background)"));
    rt.Frame(0.02f);
    EXPECT_EQ(Saves(), 1) << "once per trip to the background";
}

TEST_F(SavePointTest, QuitSavesFirstThenQuits) {
    rt.Frame(0.02f);
    g_calls.clear();
    rt.Shutdown();
    // The full list also shows that each hook follows the component callback of its kind and that
    // shutting down runs no LateUpdate.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"OnSave", "save hook", "OnApplicationQuit", "quit hook"}));
}

}  // namespace
