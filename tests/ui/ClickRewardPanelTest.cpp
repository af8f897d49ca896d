// The tap-to-fill panel: quick taps past half open a video and close it, slow taps drain away.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "host/Constant.h"
#include "ui/ClickRewardPanel.h"

namespace {

using engine::GameObject;

class ClickRewardPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject::Create("Constant")->AddComponent<Constant>();
        tap = GameObject::Create("Tap")->AddComponent<engine::ui::Button>();
        panel = GameObject::Create("Panel")->AddComponent<ClickRewardPanel>([this](ClickRewardPanel& p) { p.clickBtn = tap; });
        runtime.Frame(0.02f);
        panel->OpenPanel();
    }
    // A frame of the given length follows each tap, so the value also drains between taps and
    // after the last one.
    void Taps(int n, float apart) {
        for (int i = 0; i < n; ++i) {
            tap->onClick.Invoke();
            runtime.Frame(apart);
        }
    }
    engine::Runtime runtime;
    engine::ui::Button* tap = nullptr;
    ClickRewardPanel* panel = nullptr;
};

TEST_F(ClickRewardPanelTest, SevenQuickTapsCloseThePanelSixDoNot) {
    Taps(6, 0.05f);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    // Six taps add 0.48, and the tolerance covers what drains in the 0.3 seconds they take. At
    // 0.45 or more, the seventh tap's 0.08 brings the value to at least 0.53, past half.
    EXPECT_NEAR(panel->clickValue(), 6 * 0.08f, 0.03f);
    Taps(1, 0.05f);
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "past half: the video opens and the panel closes";
}

TEST_F(ClickRewardPanelTest, TheValueDrainsAndNeverGoesBelowZero) {
    Taps(2, 0.05f);
    // Ten seconds of frames, far more than the 0.16 of two taps needs to drain, so a missing floor
    // would show as a negative value.
    for (int i = 0; i < 200; ++i) runtime.Frame(0.05f);
    EXPECT_FLOAT_EQ(panel->clickValue(), 0);
    // The setter has to hold the floor by itself, as no frame runs before the next check.
    panel->setClickValue(-3);
    EXPECT_FLOAT_EQ(panel->clickValue(), 0);
}

}  // namespace
