// Toggles and sliders: values, notifications, groups, and pointer input.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace uitest {
namespace {

TEST_F(UiScene, ToggleFlipsOnClickAndShowsItsCheckMark) {
    Image* check = nullptr;
    Image* bg = Box("toggle", {100, 100}, {40, 40});
    check = Box("check", {20, 20}, {20, 20}, bg->gameObject());
    // No value is set here, so the check below that the toggle is on also fixes its default.
    auto* toggle = bg->gameObject()->AddComponent<Toggle>([&](Toggle& t) { t.graphic = check; });
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    Frame();
    EXPECT_TRUE(toggle->isOn());
    Step([&] { input->TouchDown(0, {100, 100}); });
    Step([&] { input->TouchUp(0); });
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    // The toggle went off with the click, so this call changes nothing. The next one turns it on
    // and shows the check mark but tells no listener, which leaves the click's false as the only
    // entry.
    toggle->setIsOn(false);  // no change, no notification
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->enabled());
    EXPECT_EQ(changes, (std::vector<bool>{false}));
}

TEST_F(UiScene, ToggleGroupKeepsOneOn) {
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        // Centres at x = 50, 150 and 250, so the touches at 250 hit the third toggle.
        Image* bg = Box("t" + std::to_string(i), {50.0f + 100 * i, 50}, {40, 40});
        toggles.push_back(bg->gameObject()->AddComponent<Toggle>([&](Toggle& t) {
            t.group = group;
            // A toggle starts switched on, so the other two must be switched off here for the
            // group to begin with one.
            t.SetIsOnWithoutNotify(i == 0);
        }));
    }
    Frame();
    Step([&] { input->TouchDown(0, {250, 50}); });
    Step([&] { input->TouchUp(0); });
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    Step([&] { input->TouchDown(0, {250, 50}); });
    Step([&] { input->TouchUp(0); });
    EXPECT_TRUE(toggles[2]->isOn()) << "the one that is on stays on without allowSwitchOff";
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[2]}));
}

class SliderTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        // A 200-pixel track from x = 100 to 300; the fill area is the whole track.
        Image* track = Box("slider", {200, 100}, {200, 20});
        GameObject* fill = CreateUIObject("fill", track->gameObject());
        fill->AddComponent<Image>();
        slider = track->gameObject()->AddComponent<Slider>([&](Slider& s) {
            s.fillRect = fill->GetComponent<RectTransform>();
            s.minValue = 10;
            s.maxValue = 20;
        });
        fillRect = fill->GetComponent<RectTransform>();
        // With no size of its own the fill is exactly the area between its anchors, so anchorMax.x
        // shows the slider's normalized value.
        fillRect->sizeDelta = glm::vec2(0);
        // Added after the slider woke, so the clamping from its start value to 10 is not among the
        // recorded values.
        slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
        Frame();
    }
    Slider* slider = nullptr;
    RectTransform* fillRect = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, ValueIsClampedAndNotifiedOncePerChange) {
    EXPECT_EQ(slider->value(), 10) << "clamped into the range when it woke";
    slider->setValue(15);
    slider->setValue(15);
    slider->setValue(99);
    // The second 15 is no change, and 99 is cut to the maximum of 20.
    EXPECT_EQ(values, (std::vector<float>{15, 20}));
    EXPECT_EQ(fillRect->anchorMax.x, 1);
    slider->wholeNumbers = true;
    // Rounds to 12, and (12 - 10) / (20 - 10) gives 0.2.
    slider->setValue(12.4f);
    EXPECT_EQ(slider->value(), 12);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.2f);
    EXPECT_FLOAT_EQ(fillRect->anchorMax.x, 0.2f);
}

TEST_F(SliderTest, PressAndDragSetTheValueFromThePointer) {
    // (150 - 100) / 200 = 0.25 of the range from 10 to 20, so 12.5; the move to 250 gives 0.75 and
    // so 17.5.
    Step([&] { input->TouchDown(0, {150, 100}); });  // a quarter along the track
    EXPECT_FLOAT_EQ(slider->value(), 12.5f);
    Step([&] { input->TouchMove(0, {250, 100}); });
    EXPECT_FLOAT_EQ(slider->value(), 17.5f);
    // Off the track in height as well: once pressed, the slider follows the pointer wherever it
    // goes.
    Step([&] { input->TouchMove(0, {500, 300}); });  // past the end
    EXPECT_FLOAT_EQ(slider->value(), 20);
    Step([&] { input->TouchUp(0); });
    // A press at 150 would give 12.5 again, so staying at 20 shows that it was ignored. The fill
    // then ends at the track's right edge, 100 + 200 = 300.
    slider->interactable = false;
    Step([&] { input->TouchDown(0, {150, 100}); });
    EXPECT_FLOAT_EQ(slider->value(), 20);
    auto corners = fillRect->GetWorldCorners();
    EXPECT_FLOAT_EQ(corners[2].x, 300);
}

}  // namespace
}  // namespace uitest
