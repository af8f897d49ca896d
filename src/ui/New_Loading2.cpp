/*
 * Moves one counter, i, from 0 to maxNum by frame time while a coroutine started with it swaps the
 * hint. Both end on loadingOver, which OnEnable clears and Update sets.
 */
#include "ui/New_Loading2.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "ui/LocalizationManager.h"

void New_Loading2::SetFill(float fill) {
    if (image) image->fillAmount = fill;
}

void New_Loading2::Start() { SetFill(0); }

void New_Loading2::OnEnable() {
    loadingOver = false;
    i = 0;
    SetFill(0);
    StartRoutine(Hints());
}

void New_Loading2::Update() {
    if (loadingOver) return;
    if (i < maxNum) {
        i += engine::Time::deltaTime;
        // With maxNum 40, an i of 10 fills a quarter of the bar.
        SetFill(i / maxNum);
        return;
    }
    loadingOver = true;
    gameObject()->SetActive(false);
}

engine::Routine New_Loading2::Hints() {
    while (!loadingOver) {
        co_await engine::WaitForSeconds(kHintSeconds);
        // The flag may have turned during the wait, and an empty list has no index to draw.
        if (loadingOver || textConst.empty()) co_return;
        const std::string& key = textConst[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(textConst.size())))];
        if (tipText) tipText->text = Localize(key);
    }
}
