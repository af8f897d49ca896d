#pragma once
// The tap-to-fill panel: each tap adds 0.08, the bar drains 0.08 a second, and past half it
// closes and opens a rewarded video (which grants nothing).
#include "engine/core/Component.h"
#include "engine/render/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class ClickRewardPanel : public engine::Component {
public:
    engine::Ref<engine::Animation> playAnim;
    engine::Ref<engine::ui::Image> sliderValue;
    engine::Ref<engine::ui::Button> clickBtn;
    float ClickValue = 0;

    float clickValue() const { return ClickValue; }
    void setClickValue(float v);

    void Start() override;
    void Update() override;
    void OpenPanel();
    void ClosePanel();
    void Init() { setClickValue(0); }
};
