#pragma once
// The receiver of the host's callbacks, on the object the host addresses by name
// ("RewardNode"). It outlives scene loads.
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/Host.h"

class RewardNode : public engine::Component, public engine::HostMessageReceiver {
public:
    static constexpr const char* kObjectName = "RewardNode";
    // Delete erases every stored setting only when the program was started with --debug-keys:
    // on a desktop a keyboard is always there, and one stray key would lose every save.
    static inline bool debugKeys = false;

    void Start() override;
    void Update() override;

    void RewardSuccess();
    void buySuccess();
    void budan(const std::string& sNum);

    bool OnHostMessage(const std::string& method, const std::string& argument) override;
};
