/*
 * Receives host messages and turns them into game effects. OnHostMessage picks the handler by
 * method name; the two success handlers run the callbacks that Constant stored when the video or
 * payment was requested. The third handler writes a setting instead.
 */
#include "host/RewardNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Debug.h"
#include "engine/settings/Settings.h"
#include "host/Constant.h"

void RewardNode::Start() { engine::DontDestroyOnLoad(gameObject()); }

void RewardNode::Update() {
    if (!debugKeys || !engine::Input::GetKeyDown(engine::KeyCode::Delete)) return;
    engine::Debug::LogWarning("Delete：清除全部存储的设置");
    engine::Settings::DeleteAll();
    engine::Settings::Save();
}

void RewardNode::RewardSuccess() {
    engine::Debug::Log("RewardSuccess");
    if (Constant::instance) Constant::instance->rewardEvent.Invoke();
}

void RewardNode::buySuccess() {
    engine::Debug::Log("buySuccess");
    if (Constant::instance) Constant::instance->orderEvent.Invoke();
}

// The argument becomes part of the key: "3" sets "budan3" to 1, and a repeated message leaves the
// same value.
void RewardNode::budan(const std::string& sNum) {
    engine::Debug::Log("budan" + sNum);
    engine::Settings::SetInt("budan" + sNum, 1);
}

// Returns false for an unknown method, so the caller can tell it was not handled.
bool RewardNode::OnHostMessage(const std::string& method, const std::string& argument) {
    if (method == "RewardSuccess") RewardSuccess();
    else if (method == "buySuccess") buySuccess();
    else if (method == "budan") budan(argument);
    else return false;
    return true;
}
