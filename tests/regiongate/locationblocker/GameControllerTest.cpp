/*
 * Runs a GameController through whole location checks against a local server and judges it by the
 * log and the objects left in the scene. The controller creates its blocker in its first frame,
 * and the blocker starts its check in a later frame of its own. Tests use the gap between the two
 * to change settings or destroy the controller. The server's address has to be set before the
 * controller is created.
 */
#include "regiongate/locationblocker/GameController.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "regiongate/common/GeoServices.h"
#include "support/HttpTestRuntime.h"
#include "support/LocalHttpServer.h"

namespace {

using locationblocker::GameController;
using testsupport::Reply;

class GameControllerTest : public ::testing::Test {
protected:
    // Declared before the frame runtime, so it is destroyed after it and outlives any request
    // still open.
    testsupport::LocalHttpServer server;
    testsupport::HttpTestRuntime frames;
    engine::LogCapture log;
    GameController* controller = nullptr;

    void SetUp() override {
        regiongate::GeoServices::SetBase("geolocation-db", server.base());
        controller = engine::GameObject::Create("GameController")->AddComponent<GameController>();
    }
    void TearDown() override { regiongate::GeoServices::Reset(); }

    void Answer(const std::string& city) {
        // The city also serves as the state, so both name the same place.
        server.Route("/json/", Reply::Json(R"({"country_code":"CN","country_name":"China","city":")" + city +
                                           R"(","state":")" + city + R"(","IPv4":"1.2.3.4"})"));
    }
    // The blocker is null until the controller's first frame, and its decision is empty until a
    // check has ended, so the wait cannot stop early.
    int RunCheck() {
        return frames.RunUntil([this] { return controller->locationBlocker && !controller->locationBlocker->finalDecision.empty() &&
                                               !controller->locationBlocker->isChecking; });
    }
};

TEST_F(GameControllerTest, CreatesAndConfiguresTheBlockerAtItsFirstFrame) {
    Answer("Tokyo");
    frames.RunFrames(1);
    ASSERT_TRUE(controller->locationBlocker);
    EXPECT_EQ(controller->locationBlocker->gameObject(), engine::GameObject::Find("LocationBlocker"));
    EXPECT_TRUE(controller->locationBlocker->debugMode);
    EXPECT_EQ(controller->locationBlocker->minConsensus, 2);
    EXPECT_EQ(controller->locationBlocker->maxAPIAttempts, 5);
    EXPECT_EQ(server.RequestCount("/json/"), 0);  // the check starts at the blocker's own first frame

    ASSERT_GT(RunCheck(), 0);
    EXPECT_EQ(server.RequestCount("/json/"), 1);
    // Every blocker message shows twice: with the blocker's prefix and as a status update.
    EXPECT_TRUE(log.Contains("[LocationBlocker] === 开始地理位置验证 ==="));
    EXPECT_TRUE(log.Contains("状态更新: === 开始地理位置验证 ==="));
    // One answer, no consensus at 2: the weighted vote allows, and there is no agreed city.
    EXPECT_TRUE(log.Contains("欢迎来自  的用户"));
    EXPECT_TRUE(log.Contains("游戏开始!"));
    EXPECT_EQ(engine::GameObject::Find("BlockMessage"), nullptr);
}

TEST_F(GameControllerTest, BlockedCityIsRefusedWithTheMarkerObject) {
    Answer("Shanghai");
    frames.RunFrames(1);
    // Replaces the 2 set by the controller in the frame just run. With 1, the single answer is
    // enough to reach a consensus and block.
    controller->locationBlocker->minConsensus = 1;  // before the blocker's first frame
    ASSERT_GT(RunCheck(), 0);
    EXPECT_EQ(controller->locationBlocker->finalDecision, "blocked");
    EXPECT_TRUE(controller->locationBlocker->accessBlocked);
    EXPECT_TRUE(log.Contains("游戏在该地区不可用: Shanghai"));
    // The marker object is how a refusal shows in the scene; an allowed check leaves it absent.
    EXPECT_NE(engine::GameObject::Find("BlockMessage"), nullptr);
    EXPECT_FALSE(log.Contains("游戏开始!"));
}

TEST_F(GameControllerTest, DestroyedControllerIsNoLongerCalledBack) {
    Answer("Tokyo");
    frames.RunFrames(1);
    // Copied first, because the controller's own member must not be used once the controller is
    // destroyed.
    auto blocker = controller->locationBlocker;
    engine::Destroy(controller->gameObject());
    frames.RunUntil([&] { return !blocker->finalDecision.empty() && !blocker->isChecking; });
    // The blocker is a separate object and still finishes its check. The controller's status and
    // welcome messages must no longer appear.
    EXPECT_EQ(blocker->finalDecision, "allowed_weighted");
    EXPECT_FALSE(log.Contains("状态更新: 最终决定"));
    EXPECT_FALSE(log.Contains("欢迎来自"));
}

}  // namespace
