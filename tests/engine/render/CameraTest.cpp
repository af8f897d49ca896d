/*
 * Checks the camera's mapping between world space and screen pixels in both directions, along with
 * its rays and viewport. Screen points carry the distance along the camera's forward axis in z.
 * Each test starts from an 800 by 400 screen and a camera that is moved and turned, so mixed-up
 * axes or a forgotten position would show.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

namespace {

using namespace engine;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is static state shared by all tests, so it is set again for each one.
        Screen::width = 800;
        Screen::height = 400;
        auto* o = GameObject::Create("cam");
        o->transform()->setPosition({1, 2, 3});
        o->transform()->setEulerAngles({20, 30, 0});
        cam = o->AddComponent<Camera>();
    }
    Runtime runtime;
    Camera* cam = nullptr;
};

TEST_F(CameraTest, TheViewCentreLiesAlongForwardAtTheGivenDistance) {
    glm::vec3 p = cam->transform()->position() + cam->transform()->forward() * 10.0f;
    glm::vec3 s = cam->WorldToScreenPoint(p);
    EXPECT_NEAR(s.x, 400, 1e-2f);
    EXPECT_NEAR(s.y, 200, 1e-2f);
    EXPECT_NEAR(s.z, 10, 1e-3f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTripForBothProjections) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam->orthographic = ortho;
        // Two opposite corners and an inner point, each at a different depth, so that depth has to
        // survive the trip too.
        for (glm::vec3 screen : {glm::vec3(0, 0, 5), glm::vec3(800, 400, 2), glm::vec3(123, 321, 40)}) {
            glm::vec3 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint(screen));
            EXPECT_NEAR(back.x, screen.x, 1e-2f);
            EXPECT_NEAR(back.y, screen.y, 1e-2f);
            EXPECT_NEAR(back.z, screen.z, 1e-3f);
        }
    }
}

TEST_F(CameraTest, ScreenRightAndUpAreTheCameraRightAndUp) {
    glm::vec3 ahead = cam->transform()->position() + cam->transform()->forward() * 5.0f;
    glm::vec3 c = cam->WorldToScreenPoint(ahead);
    // A step along the camera's right keeps the depth, so only x may change on screen; the same
    // goes for up and y.
    glm::vec3 r = cam->WorldToScreenPoint(ahead + cam->transform()->right());
    glm::vec3 u = cam->WorldToScreenPoint(ahead + cam->transform()->up());
    EXPECT_GT(r.x, c.x + 1);
    EXPECT_NEAR(r.y, c.y, 1e-2f);
    EXPECT_GT(u.y, c.y + 1);
    EXPECT_NEAR(u.x, c.x, 1e-2f);
}

TEST_F(CameraTest, ARayThroughAScreenPointStartsOnTheNearPlaneAndPassesThePointsBehindIt) {
    // The ray starts at the near plane even though the given z is 0. Any point further along it
    // must fall on the same pixel.
    Ray ray = cam->ScreenPointToRay({600, 100, 0});
    EXPECT_NEAR(cam->WorldToScreenPoint(ray.origin).z, cam->nearClipPlane, 1e-3f);
    glm::vec3 far = cam->WorldToScreenPoint(ray.GetPoint(50));
    EXPECT_NEAR(far.x, 600, 0.05f);
    EXPECT_NEAR(far.y, 100, 0.05f);
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
}

TEST_F(CameraTest, ThePixelRectangleFollowsTheViewportRectAndTheScreen) {
    // The right half of the screen: x starts at 0.5 * 800 = 400 and the area is 400 by 400, hence
    // aspect 1. Its centre is at 400 + 200 = 600, where a point straight ahead must land.
    cam->rect = {0.5f, 0, 0.5f, 1};
    EXPECT_EQ(cam->pixelRect(), Rect(400, 0, 400, 400));
    EXPECT_FLOAT_EQ(cam->aspect(), 1);
    glm::vec3 s = cam->WorldToScreenPoint(cam->transform()->position() + cam->transform()->forward());
    EXPECT_NEAR(s.x, 600, 1e-2f);
}

}  // namespace
