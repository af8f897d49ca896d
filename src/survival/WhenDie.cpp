/*
 * Freezes game time while the panel is enabled and offers two ways on: reloading the active scene,
 * or a full heal once the video callback runs.
 */
#include "survival/WhenDie.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "host/Constant.h"
#include "survival/New_PlayerManager.h"
#include "survival/PlayerInfoExtensions.h"

void WhenDie::OnEnable() { engine::Time::timeScale = 0; }

void WhenDie::OnDisable() { engine::Time::timeScale = 1; }

void WhenDie::OnReplay() {
    engine::Time::timeScale = 1;
    auto& runtime = engine::Runtime::current();
    runtime.LoadScene(runtime.activeSceneName());
}

void WhenDie::OnAdClick() {
    if (!Constant::instance) return;
    engine::Ref<WhenDie> self = this;
    // The player is looked up when the callback runs, and self is tested because the panel may be
    // gone by then.
    Constant::instance->openVideo([self] {
        if (auto* player = engine::FindObjectOfType<New_PlayerManager>()) PlayerInfoExtensions::OnResetBlood(*player);
        if (self) engine::Destroy(self->gameObject());
    });
}
