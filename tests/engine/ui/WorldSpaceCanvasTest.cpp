/*
 * Checks how a world-space canvas is projected through the camera to screen pixels, and that it
 * yields nothing behind the camera. MakeBar sets up the camera and the bar and must come first;
 * BuiltCorners then builds the UI geometry and returns its vertex positions, with no window or GL
 * needed. The bar can be moved between builds, which lets one test compare two distances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "UiTestScene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

namespace {

using namespace uitest;

// A camera at the origin looking along +z, and a world-space canvas of 100 x 20 units at one
// hundredth of a unit each (a bar 1 x 0.2 wide), facing it from `distance` ahead.
class WorldSpaceCanvas : public UiScene {
protected:
    Camera* camera = nullptr;
    Canvas* bar = nullptr;
    Image* fill = nullptr;

    void MakeBar(float distance) {
        camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
        camera->gameObject()->tag = "MainCamera";
        GameObject* obj = GameObject::Create("bar");
        bar = obj->AddComponent<Canvas>([](Canvas& c) { c.renderMode = Canvas::RenderMode::WorldSpace; });
        bar->rectTransform()->sizeDelta = {100, 20};
        obj->transform()->setPosition({0, 0, distance});
        obj->transform()->setLocalScale(glm::vec3(0.01f));
        GameObject* child = CreateUIObject("fill", obj);
        auto* rt = child->GetComponent<RectTransform>();
        // Anchors on opposite corners with a zero `sizeDelta` stretch the image over the whole 100
        // x 20 canvas.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        fill = child->AddComponent<Image>();
    }
    std::vector<glm::vec2> BuiltCorners() {
        ui->BuildFrame();
        std::vector<glm::vec2> out;
        for (const UiVertex& v : ui->batch().vertices()) out.push_back(v.position);
        return out;
    }
};

TEST_F(WorldSpaceCanvas, GraphicsAreDrawnWhereTheCameraSeesThem) {
    MakeBar(5);
    const std::vector<glm::vec2> corners = BuiltCorners();
    // The bar's image is the only graphic in the scene: one quad, four corners.
    ASSERT_EQ(corners.size(), 4u);
    for (glm::vec2 c : corners) {
        // The bar is 100 * 0.01 = 1 unit wide, so its edges lie at x = -0.5 and 0.5; 400 is the
        // middle of the 800-pixel screen.
        const glm::vec3 at = c.x < 400 ? glm::vec3(-0.5f, 0, 5) : glm::vec3(0.5f, 0, 5);
        EXPECT_NEAR(c.x, camera->WorldToScreenPoint(at).x, 0.01f);
    }
    // Centred on the screen, about a tenth of the view's height tall at this distance.
    float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
    for (glm::vec2 c : corners) minY = std::min(minY, c.y), maxY = std::max(maxY, c.y), minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
    EXPECT_NEAR((minX + maxX) / 2, 400, 0.01f);
    EXPECT_NEAR((minY + maxY) / 2, 300, 0.01f);
    // The view is 2 * 5 * tan(30°) = 5.77 units high at distance 5, so 0.2 units take 600 * 0.2 /
    // 5.77 = 20.8 pixels. At 2.5 that becomes 41.6.
    EXPECT_NEAR(maxY - minY, 600 * 0.2f / (2 * 5 * std::tan(glm::radians(30.0f))), 0.5f);
    // Halfway as far, twice as large.
    bar->transform()->setPosition({0, 0, 2.5f});
    const std::vector<glm::vec2> nearer = BuiltCorners();
    float nearMinY = 1e9f, nearMaxY = -1e9f;
    for (glm::vec2 c : nearer) nearMinY = std::min(nearMinY, c.y), nearMaxY = std::max(nearMaxY, c.y);
    EXPECT_NEAR(nearMaxY - nearMinY, 2 * (maxY - minY), 0.5f);
}

TEST_F(WorldSpaceCanvas, BehindTheCameraNothingIsDrawnAndPointersNeverHitIt) {
    MakeBar(-5);
    EXPECT_TRUE(BuiltCorners().empty());
    // Back in front and drawn at the screen's centre, so the null hit below can't be put down to
    // an empty picture.
    bar->transform()->setPosition({0, 0, 5});
    ASSERT_FALSE(BuiltCorners().empty());
    EXPECT_EQ(ui->eventSystem().RaycastTop({400, 300}), nullptr) << "a world-space graphic takes no pointer";
    const std::vector<Canvas*> overlays = Canvas::RootCanvases();
    EXPECT_EQ(std::find(overlays.begin(), overlays.end(), bar), overlays.end());
    EXPECT_EQ(Canvas::WorldSpaceCanvases(), std::vector<Canvas*>{bar});
}

}  // namespace
