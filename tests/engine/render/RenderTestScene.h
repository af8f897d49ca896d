#pragma once
// Small scenes for render tests: a runtime with a render system, a camera, unit cubes whose
// faces carry colours and atlas tiles the way chunk meshes do.
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "GlTestWindow.h"

namespace render_test {

// A 2 x 2 atlas of 2 x 2-pixel tiles: every tile has its own colour and every pixel of a
// tile its own shade, so that a test can tell which texel landed on screen.
inline std::shared_ptr<engine::Texture2D> MakeAtlas() {
    auto tex = std::make_shared<engine::Texture2D>(4, 4);
    tex->filterMode = engine::FilterMode::Point;
    const engine::Color tiles[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            engine::Color c = tiles[(y / 2) * 2 + x / 2];
            float shade = (x % 2 == 0 ? 1.0f : 0.5f);
            tex->SetPixel(x, y, {c.r * shade, c.g * shade, c.b * shade, 1});
        }
    tex->Apply();
    return tex;
}

// Tile (column, row) of the atlas above as a uv rectangle corner; each tile is 0.5 wide.
inline glm::vec2 Tile(int column, int row) { return {column * 0.5f, row * 0.5f}; }

// One quad as a chunk face: A, B, C, D with the chunk mesher's triangle order.
inline void AddFace(engine::Mesh& m, glm::vec3 start, glm::vec3 off1, glm::vec3 off2, glm::vec2 tile,
                    engine::Color32 color, bool flipU = false) {
    int i = static_cast<int>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {start, start + off1, start + off2, start + off1 + off2});
    const float e = 0.5f;
    if (!flipU) m.uv.insert(m.uv.end(), {tile + glm::vec2(e, 0), tile, tile + glm::vec2(e, e), tile + glm::vec2(0, e)});
    else m.uv.insert(m.uv.end(), {tile, tile + glm::vec2(e, 0), tile + glm::vec2(0, e), tile + glm::vec2(e, e)});
    m.colors.insert(m.colors.end(), 4, color);
    m.triangles.insert(m.triangles.end(), {i, i + 1, i + 2, i + 3, i + 2, i + 1});
}

// A unit cube at the origin (box [0,1] x [0,1] x [-1,0], as grid cells are) with the
// chunk mesher's face layout: front (+z), top, and -x faces only.
inline std::shared_ptr<engine::Mesh> MakeCube(glm::vec2 frontTile, engine::Color32 frontColor, glm::vec2 topTile,
                                              engine::Color32 topColor) {
    auto m = std::make_shared<engine::Mesh>();
    glm::vec3 right(1, 0, 0), up(0, 1, 0), back(0, 0, -1);
    AddFace(*m, {0, 0, 0}, right, up, frontTile, frontColor);   // +z, facing the camera at +z
    AddFace(*m, up, right, back, topTile, topColor, true);      // top
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

inline engine::GameObject* AddMeshObject(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                         std::shared_ptr<engine::Material> material, glm::vec3 position = {}) {
    auto* obj = engine::GameObject::Create(name);
    obj->transform()->setPosition(position);
    obj->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
    obj->AddComponent<engine::MeshRenderer>()->setSharedMaterial(std::move(material));
    return obj;
}

// A camera at `position` looking at `target`, clearing to a solid colour.
inline engine::Camera* AddCamera(glm::vec3 position, glm::vec3 target, engine::Color background = {0, 0, 0, 1}) {
    auto* obj = engine::GameObject::Create("Main Camera");
    obj->tag = "MainCamera";
    obj->transform()->setPosition(position);
    obj->transform()->LookAt(target);
    auto* cam = obj->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = background;
    cam->fieldOfView = 60;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 200;
    return cam;
}

struct Rgba {
    int r, g, b, a;
};

// Reads the window after the 3D view is drawn, where the interface would draw.
class PixelGrab : public engine::EngineSystem {
public:
    explicit PixelGrab(engine::Window* w) : window_(w) {}
    void Render() override { pixels = window_->ReadPixels(); }
    std::vector<uint8_t> pixels;

private:
    engine::Window* window_;
};

// A GL window, a runtime and a render system drawing into the window.
class GlSceneTest : public ::testing::Test {
public:
    static constexpr int kSize = 64;

protected:
    void SetUp() override {
        window_ = testing_gl::OpenTestWindow(kSize, kSize);
        if (!window_) GTEST_SKIP() << "no OpenGL context can be created on this machine";
        engine::RenderSettings::Reset();
        runtime_ = std::make_unique<engine::Runtime>();
        system_ = engine::RenderSystem::ForWindow(window_.get());
        runtime_->AddSystem(system_);
        grab_ = std::make_shared<PixelGrab>(window_.get());
        runtime_->AddSystem(grab_);
    }
    void TearDown() override {
        runtime_.reset();
        system_.reset();
        engine::RenderSettings::Reset();
        window_.reset();
    }

    // Runs a frame and returns the picture as it was before the swap.
    std::vector<uint8_t> RenderFrame(float dt = 1.0f / 60.0f) {
        runtime_->Frame(dt);
        return grab_->pixels;
    }
    // Pixel (x, y) from the top-left of a read-back picture.
    static Rgba At(const std::vector<uint8_t>& px, int x, int y) {
        size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }

    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::shared_ptr<engine::RenderSystem> system_;
    std::shared_ptr<PixelGrab> grab_;
};

}  // namespace render_test
