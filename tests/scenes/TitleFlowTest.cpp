// From the start-up notice through the privacy consent to the title screen, and what the
// title's buttons do, pressed as a player presses them.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "host/ButtonMgr.h"
#include "regiongate/cityvote/IPLocationAndBlock.h"
#include "scenes/FlowFixture.h"
#include "ui/Health.h"
#include "ui/LocalizationManager.h"
#include "ui/TitleScreenManager.h"

namespace scenetest {
namespace {

using engine::GameObject;
using engine::Settings;

// These tests run the start-up notice and the title in whole frames: load a scene, let frames
// pass, press buttons by their path in the object tree, then read the tree and Settings. A null
// from At means that a window is closed or a button is not there. Tests that press the title's own
// buttons call AcceptPrivacyBefore ahead of Load. What must outlive a run is checked by calling
// Restart and loading again.
class TitleFlow : public FlowScene {};

TEST_F(TitleFlow, AFreshStartShowsTheNoticeForThreeSecondsThenAsksForConsentOnce) {
    Load("health");
    Frames(1);
    GameObject* notice = GameObject::Find("health");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(At("health/Agency")->GetComponent<engine::ui::Text>()->text, "著作权人：禾岚");
    EXPECT_EQ(Settings::GetString("lang"), "zh");
    // The notice holds for three seconds of game time: 90 frames of 1/30 s, then the title.
    EXPECT_NEAR(FramesUntilScene("title"), Health::kNoticeSeconds / kDt, 1);
    ASSERT_NE(At("PrivacyPanel"), nullptr);
    Click("PrivacyPanel/Sheet/Accept");
    EXPECT_EQ(At("PrivacyPanel"), nullptr);
    EXPECT_EQ(Settings::GetInt(scenes::kPrivacyAcceptedKey), 1);

    Restart();
    Load("health");
    // The second run still has to pass through the notice, so the count must be above 0, but the
    // accepted flag kept in Settings stops the panel from coming back.
    EXPECT_GT(FramesUntilScene("title"), 0);
    Frames(1);
    EXPECT_EQ(At("PrivacyPanel"), nullptr);
}

TEST_F(TitleFlow, TestModeSkipsTheNoticeAndTheCityVoteOutlivesTheLoad) {
    // The flag is set before Load so that the notice sees it from its first frame: the title then
    // comes after 1 frame instead of about 90.
    scenes::hostTestMode = true;
    Load("health");
    EXPECT_EQ(FramesUntilScene("title"), 1);
    Frames(2);
    EXPECT_NE(cityvote::IPLocationAndBlock::Instance(), nullptr);
    EXPECT_NE(GameObject::Find("RewardNode"), nullptr);
    EXPECT_NE(GameObject::Find("GameController"), nullptr);
}

// In test mode the channel is "none": the quit button and the age picture (for 18) only.
TEST_F(TitleFlow, TestModeShowsOnlyTheExitAndAgeButtons) {
    scenes::hostTestMode = true;
    AcceptPrivacyBefore();
    Load("title");
    Frames(2);
    std::vector<BTN> shown;
    for (auto* b : engine::FindObjectsOfType<ButtonMgr>()) shown.push_back(b->name);
    EXPECT_EQ(shown.size(), 2u);
    for (BTN kind : shown) EXPECT_TRUE(kind == BTN::EXIT || kind == BTN::AGE);
    for (auto* b : engine::FindObjectsOfType<ButtonMgr>()) {
        if (b->name != BTN::AGE) continue;
        EXPECT_EQ(b->GetComponent<engine::ui::Image>()->sprite->name, "My/Textrues/18");
    }
}

TEST_F(TitleFlow, DecliningTheConsentQuits) {
    Load("title");
    Frames(1);
    // Clears a request left from earlier, so that a true result below can only come from pressing
    // Decline. The reset at the end keeps this request from reaching a later test.
    engine::Application::ResetQuit();
    Click("PrivacyPanel/Sheet/Decline");
    EXPECT_TRUE(engine::Application::quitRequested());
    engine::Application::ResetQuit();
}

TEST_F(TitleFlow, ThePrivacyWindowsOpenFromTheConsentAndShowOurOwnTexts) {
    Load("title");
    Frames(1);
    Click("PrivacyPanel/Sheet/Policy");
    ASSERT_NE(At("YSZC"), nullptr);
    EXPECT_NE(At("YSZC/Sheet")->GetComponentInChildren<engine::ui::Text>() , nullptr);
    bool found = false;
    // Once a text has matched, found stays true for the rest of the loop. Only the start of the
    // text is compared, so the body of the policy can change without breaking the test.
    for (auto* t : VisibleTexts()) found = found || t->text.starts_with("方块世界隐私政策");
    EXPECT_TRUE(found);
    Click("YSZC/Sheet/Ok");
    EXPECT_EQ(At("YSZC"), nullptr);
    Click("PrivacyPanel/Sheet/Collected");
    ASSERT_NE(At("QD"), nullptr);
    Click("QD/Sheet/Close");
    EXPECT_EQ(At("QD"), nullptr);
    Click("PrivacyPanel/Sheet/Agreement");  // the desktop has no agreement address: the window
    EXPECT_NE(At("Agreement"), nullptr);
}

TEST_F(TitleFlow, ALanguageSwitchShowsInTheNextFrameAndSurvivesARestart) {
    AcceptPrivacyBefore();
    Load("health");
    // The returned count is not needed here; the call is made to run the notice through to the
    // title.
    FramesUntilScene("title");
    Frames(1);
    Click("OptionsButton");
    Click("Options/Sheet/Language");
    EXPECT_EQ(Settings::GetString("lang"), "en");
    EXPECT_EQ(At("ShengCun")->GetComponentInChildren<engine::ui::Text>()->text, "Survival");

    Restart();
    Load("health");
    Frames(1);
    // Reading the notice shows that the stored language is already applied in the first scene of
    // the new run, before the options can be reached.
    EXPECT_EQ(At("health/Agency")->GetComponent<engine::ui::Text>()->text, "Copyright holder: 禾岚");
    FramesUntilScene("title");
    Frames(1);
    EXPECT_EQ(At("ShengCun")->GetComponentInChildren<engine::ui::Text>()->text, "Survival");
    EXPECT_EQ(Settings::GetString("lang"), "en");
}

TEST_F(TitleFlow, TheMusicOptionSwitchesEverySoundAndShowsTheCurrentState) {
    AcceptPrivacyBefore();
    Load("title");
    Frames(1);
    Click("OptionsButton");
    EXPECT_NE(GameObject::Find("SoundManager")->transform()->Find("click"), nullptr) << "a press clicks";
    // Here 1 is on and 0 is off. The button is a different object in each state, so MusicOn must
    // be gone after the press, and MusicOff is the one that brings the volume back to 1.
    EXPECT_EQ(Settings::GetInt("music"), 1);
    EXPECT_NE(At("Options/Sheet/MusicOn"), nullptr);
    Click("Options/Sheet/MusicOn");
    EXPECT_EQ(Settings::GetInt("music"), 0);
    EXPECT_EQ(engine::AudioListener::volume, 0);
    EXPECT_EQ(At("Options/Sheet/MusicOn"), nullptr);
    Click("Options/Sheet/MusicOff");
    EXPECT_EQ(engine::AudioListener::volume, 1);
}

TEST_F(TitleFlow, TheRegionCheckOpensFromTheOptionsAndNeverStopsPlay) {
    AcceptPrivacyBefore();
    Load("title");
    Frames(1);
    Click("OptionsButton");
    Click("Options/Sheet/Region");
    ASSERT_NE(At("RegionCheck"), nullptr);
    Click("RegionCheck/Sheet/Validate");
    // Every service refuses: after its retries the check fails, and the panel says so.
    bool failed = false;
    // The wait ends at the first frame that shows the failure text and gives up after 600 frames,
    // which is 20 seconds of game time at 1/30 s a frame.
    for (int i = 0; i < 600 && !failed; ++i) {
        Frames(1);
        for (auto* t : VisibleTexts()) failed = failed || t->text == "验证失败";
    }
    EXPECT_TRUE(failed);
    Click("RegionCheck/Sheet/Close");
    Click("Options/Sheet/Back");
    Click("ChuangZao");
    // At 1/30 s a frame, 0.25 s is 7.5 frames, so the 8th is the first frame past the delay. The
    // failed region check has not held the start back.
    EXPECT_EQ(FramesUntilScene("main 1", 30), 8);  // 0.25 s after the press
}

TEST_F(TitleFlow, AModePlayedBeforeAsksBeforeStartingOverAndEachNewGameSparesTheOther) {
    AcceptPrivacyBefore();
    // Survival gets a world, a bag and a started flag, while creative gets nothing, so only
    // ShengCun has a continue button on the title.
    Settings::SetString("ShengCun", "survival world");
    Settings::SetString("Js_BagItems", "bag");
    Settings::SetInt("HadStartShengCun", 1);
    Load("title");
    Frames(1);
    EXPECT_NE(At("ShengCun_Co"), nullptr);
    EXPECT_EQ(At("ChuangZao_Co"), nullptr);  // nothing to continue
    Click("ChuangZao");  // never started: no question
    EXPECT_EQ(At("ChuangZaoTip"), nullptr);
    EXPECT_EQ(FramesUntilScene("main 1", 30), 8);
    // Starting ChuangZao stores mode 1, and starting ShengCun stores 0 at the end of this test.
    // The survival world and bag must come through the creative start unchanged.
    EXPECT_EQ(Settings::GetInt("GameMode"), 1);
    EXPECT_EQ(Settings::GetString("ShengCun"), "survival world");
    EXPECT_EQ(Settings::GetString("Js_BagItems"), "bag");

    // A known value for the creative world lets the last checks tell whether the survival wipe
    // touched it. With creative played once, the same press that started it at once before now
    // opens the question.
    Settings::SetString("ChuangZao", "creative world");
    runtime->LoadScene("title");
    Frames(2);
    Click("ChuangZao");
    ASSERT_NE(At("ChuangZaoTip"), nullptr);
    Click("ChuangZaoTip/Sheet/Cancel");
    EXPECT_EQ(At("ChuangZaoTip"), nullptr);
    EXPECT_EQ(Scene(), "title");
    Click("ShengCun");
    ASSERT_NE(At("ShengCunTip"), nullptr);
    auto* title = engine::FindObjectOfType<TitleScreenManager>();
    // NewGame takes no mode as an argument, so the press on ShengCun has to come first. The bag is
    // wiped along with the survival world, and the creative world stays.
    title->NewGame();  // the survival scene's own tests play it; here: what the wipe spares
    EXPECT_FALSE(Settings::HasKey("ShengCun"));
    EXPECT_FALSE(Settings::HasKey("Js_BagItems"));
    EXPECT_EQ(Settings::GetString("ChuangZao"), "creative world");
    EXPECT_EQ(Settings::GetInt("GameMode"), 0);
}

}  // namespace
}  // namespace scenetest
