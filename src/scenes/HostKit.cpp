/*
 * Creates the objects that stand for the host: a bridge with the desktop's answers, and a single
 * callback receiver.
 */
#include "scenes/HostKit.h"

#include "engine/core/GameObject.h"
#include "host/Constant.h"
#include "host/RewardNode.h"

namespace scenes {

Constant* MakeBridge() {
    return engine::GameObject::Create("Constant")->AddComponent<Constant>([](Constant& c) {
        c.isTest = hostTestMode;
        c.sChannel = kDesktopChannel;
        c.bReward = false;
        c.bOrder = false;
    });
}

void EnsureRewardNode() {
    // A second call finds the object by name and makes no duplicate.
    if (engine::GameObject::Find(RewardNode::kObjectName)) return;
    engine::GameObject::Create(RewardNode::kObjectName)->AddComponent<RewardNode>();
}

}  // namespace scenes
