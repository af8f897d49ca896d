/*
 * Connects a location blocker to the game's reaction. Start creates the blocker on an object of
 * its own and subscribes to its two events, OnLocationCheckComplete then either refuses the user
 * or starts the game, and OnDestroy cancels both subscriptions.
 */
#include "regiongate/locationblocker/GameController.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"

namespace locationblocker {

void GameController::Start() {
    auto* blocker = engine::GameObject::Create("LocationBlocker")->AddComponent<MultiAPILocationBlocker>();
    locationBlocker = blocker;
    // The listeners capture this, so the returned ids are kept for OnDestroy to remove them.
    checkListener_ = blocker->OnCheckComplete.AddListener(
        [this](const std::string& result, const std::optional<LocationData>& location, bool blocked) {
            OnLocationCheckComplete(result, location, blocked);
        });
    statusListener_ = blocker->OnStatusUpdate.AddListener([this](const std::string& message) { OnStatusUpdate(message); });
    blocker->debugMode = true;
    // At least two providers must report the same city and region for a consensus; below that the
    // blocker decides by weighted vote.
    blocker->minConsensus = 2;
    // Limits how many providers are asked, not how often one is retried.
    blocker->maxAPIAttempts = 5;
}

void GameController::OnDestroy() {
    // The blocker may outlive this controller; it must not call back into a destroyed one.
    if (!locationBlocker) return;
    locationBlocker->OnCheckComplete.RemoveListener(checkListener_);
    locationBlocker->OnStatusUpdate.RemoveListener(statusListener_);
}

void GameController::OnLocationCheckComplete(const std::string& result, const std::optional<LocationData>& location,
                                             bool blocked) {
    // Without an agreed location the city reads as empty.
    std::string city = location && location->city ? *location->city : std::string();
    if (blocked) {
        engine::Debug::Log("游戏在该地区不可用: " + city);
        ShowBlockMessage("抱歉，本服务在 " + city + " 地区不可用");
        return;
    }
    engine::Debug::Log("欢迎来自 " + city + " 的用户");
    StartGame();
}

void GameController::OnStatusUpdate(const std::string& message) { engine::Debug::Log("状态更新: " + message); }

void GameController::ShowBlockMessage(const std::string& message) { engine::GameObject::Create("BlockMessage"); }

void GameController::StartGame() { engine::Debug::Log("游戏开始!"); }

}  // namespace locationblocker
