/*
 * Answers questions about the host and forwards commands to it, choosing the behaviour by one of
 * three situations. Test mode gives fixed answers, off device the stored fields answer, and on
 * device the host is called and its answer is kept in the field, where there is one. Queries go
 * through AskInt and AskBool or follow the same pattern; simple commands go through Command.
 * Videos and payments park a callback in a list, which is invoked at once unless a host will
 * report completion later.
 */
#include "host/Constant.h"

#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"

using engine::Debug;
using engine::HostValue;

namespace {
const char* BoolText(bool b) { return b ? "True" : "False"; }

// A host answer of another type than T yields the fallback instead of throwing.
template <class T>
T ValueOr(const HostValue& v, T fallback) {
    if (auto* p = std::get_if<T>(&v)) return *p;
    return fallback;
}
}  // namespace

void Constant::CallbackList::Invoke() const {
    // Runs over a copy, because a callback may request another video or payment, which clears and
    // refills this very list during the loop.
    auto snapshot = callbacks_;
    for (auto& cb : snapshot) cb();
}

void Constant::Awake() {
    Debug::Log("Constant Start");
    // The first component to wake keeps the role while it lives; later ones do not replace it.
    if (!instance) instance = this;
}

Constant::Situation Constant::situation() const {
    // Test mode wins even on a real device. OnDevice also requires a non-null activity, which
    // CallHost relies on.
    if (isTest) return Situation::Test;
    bool device = engine::Application::platform() == engine::RuntimePlatform::Android && engine::Host::activity();
    return device ? Situation::OnDevice : Situation::OffDevice;
}

// Call only when situation() is OnDevice: the activity pointer is used without a check.
HostValue Constant::CallHost(const std::string& method, const std::vector<engine::HostArg>& args) {
    return engine::Host::activity()->Call(method, args);
}

// The log shows the field as it was before the question. For getAge with the initial field 8, test
// mode returns 18 and off device returns 8; a host answer of 12 is returned and overwrites the 8,
// so it becomes the fallback for later calls.
int Constant::AskInt(const std::string& method, int& field, int testValue, const std::string& logPrefix) {
    Debug::Log(logPrefix + std::to_string(field));
    switch (situation()) {
        case Situation::Test: return testValue;
        case Situation::OffDevice: return field;
        case Situation::OnDevice: break;
    }
    field = ValueOr<int>(CallHost(method), field);
    return field;
}

bool Constant::AskBool(const std::string& method, bool& field, const std::string& logPrefix) {
    Debug::Log(logPrefix + BoolText(field));
    switch (situation()) {
        // Test mode denies each flag whatever the field holds, so getReward is false although
        // bReward starts as true.
        case Situation::Test: return false;
        case Situation::OffDevice: return field;
        case Situation::OnDevice: break;
    }
    field = ValueOr<bool>(CallHost(method), field);
    return field;
}

int Constant::getStatus() { return AskInt("getStatus", nStatus, 0, "getStatus"); }
bool Constant::getAdProj() { return AskBool("getAdProj", bAdProj, "getAdProj"); }
bool Constant::getReward() { return AskBool("getReward", bReward, "getReward："); }
bool Constant::getOrder() { return AskBool("getOrder", bOrder, "getOrder："); }
int Constant::getAge() { return AskInt("getAge", nAge, 18, "getAge："); }
int Constant::getPlan() { return AskInt("getPlan", nPlan, 0, "getPlan"); }

std::string Constant::getChannel() {
    Debug::Log("getChannel：" + sChannel);
    switch (situation()) {
        case Situation::Test: return "none";
        case Situation::OffDevice: return sChannel;
        case Situation::OnDevice: break;
    }
    sChannel = ValueOr<std::string>(CallHost("getChannel"), sChannel);
    return sChannel;
}

std::string Constant::getRuanZhu() {
    Debug::Log("getRuanZhu");
    switch (situation()) {
        case Situation::Test: return "";
        case Situation::OffDevice: return "禾岚";
        case Situation::OnDevice: break;
    }
    return ValueOr<std::string>(CallHost("getRuanZhu"), "");
}

void Constant::Command(const std::string& method, const std::string& logLine, bool logInTestMode,
                       const std::vector<engine::HostArg>& args) {
    // The line is logged outside test mode in any case, and inside it only when the command asks
    // for that; the host is reached on device only.
    Situation s = situation();
    if (s != Situation::Test || logInTestMode) Debug::Log(logLine);
    if (s == Situation::OnDevice) CallHost(method, args);
}

void Constant::exit() {
    Command("exit", "exit", true);
    // In test mode no host is called, so the application closes itself.
    if (situation() == Situation::Test) engine::Application::Quit();
}
void Constant::moreGame() { Command("moreGame", "moreGame", true); }
void Constant::clickYS() { Command("clickYS", "clickYS", false); }
void Constant::clickKF() { Command("openDialog", "clickKF", false, {std::string("客服邮箱"), customerServiceAddress}); }
void Constant::changeState(int num) { Command("changeState", "changeState" + std::to_string(num), true, {num}); }
void Constant::showTip(const std::string& s) { Command("showTip", "showTip：" + s, false, {s}); }
void Constant::wuchu() { Command("wuchu", "wuchu", false); }

void Constant::openVideo(std::function<void()> call) {
    Debug::Log("openVideo");
    // The old callback goes first, since Invoke keeps its entries and an earlier reward would be
    // granted again. The new one is in place before the host is called, so it is ready however
    // soon the completion arrives.
    rewardEvent.Clear();
    rewardEvent.Add(std::move(call));
    if (situation() == Situation::OnDevice) {
        CallHost("openVideo");
        return;
    }
    rewardEvent.Invoke();
}

void Constant::pay(int num, std::function<void()> call) {
    Debug::Log("pay" + std::to_string(num));
    // Works like openVideo with its own list, so a pending video and a pending payment do not
    // overwrite each other's callback.
    orderEvent.Clear();
    orderEvent.Add(std::move(call));
    if (situation() == Situation::OnDevice) {
        CallHost("pay", {num});
        return;
    }
    orderEvent.Invoke();
}
