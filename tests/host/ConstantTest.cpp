// The host bridge in its three situations.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "host/Constant.h"

using namespace engine;

namespace {

// Writes down what the bridge asks for and answers three methods with fixed values; other methods
// get a default HostValue.
class FakeHost : public HostActivity {
public:
    std::vector<std::string> calls;
    HostValue Call(const std::string& method, const std::vector<HostArg>& args) override {
        std::string line = method;
        // Arguments are integers or strings and are joined with spaces, so changeState with 1 is
        // recorded as "changeState 1".
        for (auto& a : args) line += " " + (std::holds_alternative<int>(a) ? std::to_string(std::get<int>(a)) : std::get<std::string>(a));
        calls.push_back(line);
        if (method == "getChannel") return std::string("oppo");
        if (method == "getAge") return 16;
        if (method == "getReward") return false;
        return {};
    }
};

class ConstantTest : public ::testing::Test {
protected:
    // The installed host and the platform are global, so they are put back; otherwise a later test
    // would start on Android.
    void TearDown() override {
        Host::Install(nullptr);
        Application::setPlatform(RuntimePlatform::LinuxPlayer);
    }
    // isTest is set in the callback given to AddComponent, not after the component has been
    // returned.
    Constant* Make(bool test) {
        return GameObject::Create("Constant")->AddComponent<Constant>([&](Constant& c) { c.isTest = test; });
    }
    Runtime rt;
};

TEST_F(ConstantTest, TestModeAnswersFixedValuesAndGrantsAtOnce) {
    LogCapture log;
    Constant* c = Make(true);
    EXPECT_EQ(Constant::instance.get(), c);
    EXPECT_EQ(c->getChannel(), "none");
    EXPECT_EQ(c->getAge(), 18);
    EXPECT_FALSE(c->getReward());
    EXPECT_EQ(c->getRuanZhu(), "");
    int granted = 0;
    c->openVideo([&] { ++granted; });
    // In test mode the callback runs inside openVideo, with no host and no event involved.
    EXPECT_EQ(granted, 1);
    // The log text differs from the answers: it says xiaomi and True where the calls returned
    // "none" and false.
    EXPECT_TRUE(log.Contains("getChannel：xiaomi"));
    EXPECT_TRUE(log.Contains("getReward：True"));
    c->exit();
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(ConstantTest, OffDeviceAnswersStoredValuesAndExitDoesNothing) {
    // Neither test mode nor a device: the fixture leaves the platform at LinuxPlayer, so the
    // stored answers are used.
    Constant* c = Make(false);
    EXPECT_EQ(c->getChannel(), "xiaomi");
    EXPECT_EQ(c->getAge(), 8);
    EXPECT_EQ(c->getRuanZhu(), "禾岚");
    c->exit();
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(ConstantTest, OnDeviceAsksTheHostAndWaitsForTheCallback) {
    auto host = std::make_shared<FakeHost>();
    Host::Install(host);
    // The host is asked when the platform is Android and isTest is false, so both are arranged
    // before the component is made.
    Application::setPlatform(RuntimePlatform::Android);
    LogCapture log;
    Constant* c = Make(false);
    EXPECT_EQ(c->getChannel(), "oppo");
    EXPECT_EQ(c->sChannel, "oppo");
    // The stored answer serves the log but does not save a question: the list at the end holds
    // getChannel twice.
    c->getChannel();
    EXPECT_TRUE(log.Contains("getChannel：oppo")) << "the next call logs the stored answer";
    EXPECT_FALSE(c->getReward());
    c->changeState(1);
    c->clickKF();
    int first = 0, second = 0;
    c->openVideo([&] { ++first; });
    c->openVideo([&] { ++second; });
    EXPECT_EQ(first + second, 0) << "nothing until the host reports the video";
    c->rewardEvent.Invoke();
    c->rewardEvent.Invoke();
    EXPECT_EQ(first, 0) << "the second request replaced the first";
    EXPECT_EQ(second, 2) << "each report grants again";
    // clickKF reaches the host as openDialog. Both video requests are passed on, although the
    // bridge keeps the callback of the last one only.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"getChannel", "getChannel", "getReward", "changeState 1",
                                                     "openDialog 客服邮箱 kefu@blockworld.game", "openVideo", "openVideo"}));
}

TEST_F(ConstantTest, TheFirstBridgeKeepsTheInstance) {
    Constant* first = Make(true);
    Make(true);
    EXPECT_EQ(Constant::instance.get(), first);
    Destroy(first->gameObject());
    // Destroy needs this frame to take effect before another bridge can claim the instance.
    rt.Frame(0.01f);
    Constant* third = Make(true);
    EXPECT_EQ(Constant::instance.get(), third);
}

}  // namespace
