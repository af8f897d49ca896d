#pragma once
// The bridge to the host: channel and feature flags, rewarded videos, payment, dialogs and
// exit. In test mode and off device it answers fixed or stored values and grants at once.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/Host.h"

class Constant : public engine::Component {
public:
    // A list of parameterless callbacks; invoking runs them in order and keeps them.
    class CallbackList {
    public:
        void Add(std::function<void()> cb) { callbacks_.push_back(std::move(cb)); }
        void Clear() { callbacks_.clear(); }
        void Invoke() const;
        size_t size() const { return callbacks_.size(); }

    private:
        std::vector<std::function<void()>> callbacks_;
    };

    static inline engine::Ref<Constant> instance;

    bool isTest = true;
    int nStatus = 0;
    bool bAdProj = true;
    bool bReward = true;
    bool bOrder = false;
    int nPlan = 0;
    std::string sChannel = "xiaomi";
    int nAge = 8;
    std::string customerServiceAddress = "kefu@blockworld.game";
    CallbackList rewardEvent;
    CallbackList orderEvent;

    void Awake() override;

    int getStatus();
    bool getAdProj();
    bool getReward();
    bool getOrder();
    std::string getChannel();
    std::string getRuanZhu();
    int getAge();
    int getPlan();

    void exit();
    void moreGame();
    void clickYS();
    void clickKF();
    void changeState(int num);
    void showTip(const std::string& s);
    void wuchu();
    void openNativeIcon() {}
    void closeNativeIcon() {}

    // Only the latest request's callback survives until the host reports completion.
    void openVideo(std::function<void()> call);
    void pay(int num, std::function<void()> call);

private:
    enum class Situation { Test, OnDevice, OffDevice };
    Situation situation() const;
    engine::HostValue CallHost(const std::string& method, const std::vector<engine::HostArg>& args = {});
    int AskInt(const std::string& method, int& field, int testValue, const std::string& logPrefix);
    bool AskBool(const std::string& method, bool& field, const std::string& logPrefix);
    void Command(const std::string& method, const std::string& logLine, bool logInTestMode,
                 const std::vector<engine::HostArg>& args = {});
};
