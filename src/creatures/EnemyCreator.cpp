/*
 * Spawns creatures at random on a steady beat. Start hooks Creator to the day clock or, without
 * one, to a repeating timer; a call that passes the roll hands a random template to
 * IEnemy::CreateEnemy, which may still decline.
 */
#include "creatures/EnemyCreator.h"

#include "creatures/IEnemy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "survival/New_TimeManager.h"

void EnemyCreator::Start() {
    clock_ = engine::FindObjectOfType<New_TimeManager>();
    if (clock_) {
        listener_ = clock_->OnTimeUpdate.AddListener([this](float time) { Creator(time); });
        return;
    }
    // A scene without a day clock (creative) keeps the clock's rhythm itself, by the last light.
    InvokeRepeating("Creator", 1, 1, [this] { Creator(0); });
}

void EnemyCreator::OnDestroy() {
    // The listener captures this, so it must not outlive the component.
    if (clock_) clock_->OnTimeUpdate.RemoveListener(listener_);
}

void EnemyCreator::Creator(float) {
    if (engine::Random::value() > 0.3f) return;
    const std::vector<engine::Template>& list = New_TimeManager::isDay ? Friend : Enemy;
    if (list.empty()) return;
    IEnemy::CreateEnemy(list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))]);
}
