/*
 * Feeds taps and a steady drain into one setter, which clamps the value at 0, updates the bar and
 * closes the panel past the threshold.
 */
#include "ui/ClickRewardPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "host/Constant.h"

// Leaving the drain aside, six taps from 0 reach 0.48 and the seventh, at 0.56, closes the panel;
// OpenPanel sets the value back to 0.
void ClickRewardPanel::setClickValue(float v) {
    ClickValue = v < 0 ? 0 : v;
    if (sliderValue) sliderValue->fillAmount = ClickValue;
    if (ClickValue <= 0.5f) return;
    ClosePanel();
    if (Constant::instance) Constant::instance->openVideo([] {});
}

void ClickRewardPanel::Start() {
    if (!clickBtn) return;
    clickBtn->onClick.AddListener([this] {
        setClickValue(ClickValue + 0.08f);
        if (!playAnim) return;
        playAnim->Rewind();
        playAnim->Play();
    });
}

void ClickRewardPanel::Update() {
    if (ClickValue > 0) setClickValue(ClickValue - 0.08f * engine::Time::deltaTime);
}

void ClickRewardPanel::OpenPanel() {
    setClickValue(0);
    gameObject()->SetActive(true);
}

void ClickRewardPanel::ClosePanel() {
    if (playAnim) playAnim->Stop();
    gameObject()->SetActive(false);
}
