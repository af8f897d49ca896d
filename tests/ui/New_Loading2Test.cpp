// The loading overlay: fills its bar over 40 seconds, a hint every 3 seconds, then hides.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/LocalizationManager.h"
#include "ui/New_Loading2.h"

using namespace engine;

namespace {

TEST(New_Loading2, FillsInFortySecondsWithARandomHintEveryThreeAndStartsOverWhenShownAgain) {
    Settings::DeleteAll();
    LocalizationManager::ResetInstance();
    // A fixed seed makes the random choice of hints the same on each run.
    Random::InitState(7);
    Runtime rt;
    auto* overlay = ui::CreateUIObject("loading_screen", nullptr);
    auto* bar = ui::CreateUIObject("Bar", overlay)->AddComponent<ui::Image>();
    auto* hint = ui::CreateUIObject("Hint", overlay)->AddComponent<ui::Text>([](ui::Text& t) { t.text = "进入世界"; });
    auto* loading = overlay->AddComponent<New_Loading2>([&](New_Loading2& l) {
        l.image = bar;
        l.tipText = hint;
    });
    std::set<std::string> hints;
    // textConst holds keys, so they are turned into the texts shown. A size of 3 also proves that
    // the texts differ.
    for (const auto& key : loading->textConst) hints.insert(Localize(key));
    EXPECT_EQ(hints.size(), 3u);

    const float dt = 0.1f;
    int shown = 0;
    // 390 frames of 0.1 seconds are 39 seconds, with a mark at each 30th frame: 390 / 30 = 13
    // hints. Between marks the text is either the starting one or the blank set below, and neither
    // is in the set.
    for (int frame = 1; frame <= 390; ++frame) {
        rt.Frame(dt);
        if (frame % 30 != 0) {
            EXPECT_FALSE(hints.count(hint->text)) << "no hint between the 3-second marks, frame " << frame;
            continue;
        }
        EXPECT_TRUE(hints.count(hint->text)) << frame;
        shown += hints.count(hint->text) ? 1 : 0;
        hint->text = "";  // so the next mark must write one again
    }
    EXPECT_EQ(shown, 13);
    EXPECT_NEAR(bar->fillAmount, 39.0f / 40.0f, 0.01f);
    EXPECT_TRUE(overlay->activeSelf());
    // These frames lead to 40.2 seconds. The small excess absorbs the rounding of adding 0.1 many
    // times.
    rt.RunFrames(12, dt);
    EXPECT_FALSE(overlay->activeSelf()) << "hidden once the 40 seconds are up";
    EXPECT_TRUE(loading->loadingOver);

    // No frame runs between showing the overlay and the checks, so the reset has to happen in the
    // activation itself.
    overlay->SetActive(true);
    EXPECT_FALSE(loading->loadingOver);
    EXPECT_EQ(bar->fillAmount, 0);
    LocalizationManager::ResetInstance();
}

}  // namespace
