// The render system with the null backend: what is drawn, culled, sorted and uploaded.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace engine;

// A quad of two triangles over [0,1] x [0,1] in the z = 0 plane. The vertices are filled in
// directly, so the bounds have to be computed by hand afterwards.
std::shared_ptr<Mesh> UnitQuad() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    m->triangles = {0, 1, 2, 3, 2, 1};
    m->RecalculateBounds();
    return m;
}

// A runtime with one tagged camera and a render system on the null backend, so that the tests can
// check counts and draw lists without a window or a GL context. The scene starts with no
// renderers, no light and no sky, and each count therefore comes from what the test itself adds.
class RenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::width = 640;
        Screen::height = 480;
        // The render settings are global. They are reset here and again in TearDown, so that a sky
        // set by one test does not add a draw to another.
        RenderSettings::Reset();
        runtime.AddSystem(system);
        auto* camObj = GameObject::Create("Main Camera");
        camObj->tag = "MainCamera";
        camera = camObj->AddComponent<Camera>();  // at the origin, looking along +z
        mesh = UnitQuad();
        material = Material::Create(ShaderKind::ChunkStandard, std::make_shared<Texture2D>(2, 2));
    }
    void TearDown() override { RenderSettings::Reset(); }

    GameObject* Add(glm::vec3 at, std::shared_ptr<Material> m = nullptr) {
        auto* o = GameObject::Create("quad");
        o->transform()->setPosition(at);
        o->AddComponent<MeshFilter>()->sharedMesh = mesh;
        o->AddComponent<MeshRenderer>()->setSharedMaterial(m ? m : material);
        return o;
    }
    // Runs one whole frame and gives its counts. Read them before the next call, since the stats
    // belong to the system and are counted anew for each frame.
    const RenderStats& Frame() {
        runtime.Frame(1.0f / 60.0f);
        return system->stats();
    }
    std::vector<Renderer*> Renderers() { return FindObjectsOfType<Renderer>(); }

    Runtime runtime;
    std::shared_ptr<RenderSystem> system = std::make_shared<RenderSystem>(std::make_unique<NullBackend>());
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
};

TEST_F(RenderSystemTest, AMeshIsUploadedOnceAndAgainOnlyAfterItChanges) {
    Add({0, 0, 5});
    EXPECT_EQ(Frame().meshUploads, 1);
    EXPECT_EQ(Frame().meshUploads, 0);
    EXPECT_EQ(Frame().drawCalls, 1);
    mesh->vertices[0].x = -1;
    // The vertex was written straight into the public array, so the mesh has to be told of the
    // change for the backend to upload it again.
    mesh->MarkChanged();
    EXPECT_EQ(Frame().meshUploads, 1);
    EXPECT_EQ(Frame().meshUploads, 0);
}

TEST_F(RenderSystemTest, ASharedMeshIsUploadedOnceForAllItsRenderers) {
    for (int i = 0; i < 5; ++i) Add({static_cast<float>(i) - 2, 0, 6});
    const RenderStats& s = Frame();
    EXPECT_EQ(s.drawCalls, 5);
    EXPECT_EQ(s.meshUploads, 1);
    EXPECT_EQ(s.textureUploads, 1);
    // Five quads of two triangles each, all in view, from one uploaded mesh and one uploaded
    // texture.
    EXPECT_EQ(s.triangles, 10);
}

TEST_F(RenderSystemTest, ANewMeshAtTheAddressOfADestroyedOneIsUploadedAgain) {
    auto* o = Add({0, 0, 5});
    Frame();
    // Replace the mesh object itself; whatever address it gets, it is new to the backend.
    o->GetComponent<MeshFilter>()->sharedMesh = UnitQuad();
    // The filter has already let go of the old mesh, so this drops the fixture's own reference to
    // it before the frame is drawn.
    mesh.reset();
    EXPECT_EQ(Frame().meshUploads, 1);
}

TEST_F(RenderSystemTest, OnlyEnabledRenderersOfActiveObjectsInsideTheViewAreDrawn) {
    struct Case {
        const char* what;
        glm::vec3 at;
        bool active, enabled;
        int draws;
    };
    for (const Case& c : {Case{"in front", {0, 0, 5}, true, true, 1}, Case{"behind", {0, 0, -5}, true, true, 0},
                          Case{"far off to the side", {100, 0, 5}, true, true, 0},
                          Case{"beyond the far plane", {0, 0, 2000}, true, true, 0},
                          Case{"inactive object", {0, 0, 5}, false, true, 0},
                          Case{"disabled renderer", {0, 0, 5}, true, false, 0}}) {
        SCOPED_TRACE(c.what);
        auto* o = Add(c.at);
        o->SetActive(c.active);
        o->GetComponent<MeshRenderer>()->setEnabled(c.enabled);
        EXPECT_EQ(Frame().drawCalls, c.draws);
        Destroy(o);
        // Destroy takes full effect only when a frame ends, so this frame clears the quad away
        // before the next case counts its draws.
        Frame();
    }
}

TEST_F(RenderSystemTest, ARendererDrawsItsMeshOncePerMaterial) {
    auto* o = Add({0, 0, 5});
    o->GetComponent<MeshRenderer>()->sharedMaterials = {material, Material::Create(ShaderKind::Unlit)};
    EXPECT_EQ(Frame().drawCalls, 2);
}

TEST_F(RenderSystemTest, TheSkyCountsAsADrawOnlyWhenTheCameraClearsWithASkyMaterial) {
    camera->clearFlags = CameraClearFlags::Skybox;
    // The scene holds no renderers, so any draw counted in this test is the sky itself.
    EXPECT_EQ(Frame().drawCalls, 0) << "no sky material: a plain colour clear";
    RenderSettings::skybox = Material::Create(ShaderKind::Skybox);
    EXPECT_EQ(Frame().drawCalls, 1);
    camera->clearFlags = CameraClearFlags::SolidColor;
    EXPECT_EQ(Frame().drawCalls, 0);
}

TEST_F(RenderSystemTest, SunShadowsAddTheCastersNearTheCameraAsDraws) {
    Add({0, 0, 5});
    Add({0, 0, -5});  // behind the camera, out of view, but it still casts
    Add({0, 0, -500});  // too far to matter for shadows
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    EXPECT_EQ(Frame().drawCalls, 1);
    sun->shadows = LightShadows::Soft;
    // One draw for the view plus two for the shadow casters at z = 5 and z = -5 make 3. The quad
    // behind the camera is culled from the view but not from the shadows, and the one at -500 is
    // left out of both.
    EXPECT_EQ(Frame().drawCalls, 3);
}

TEST_F(RenderSystemTest, FramesSortOpaqueDrawsByMaterialThenNearFirstAndBlendedOnesFarFirst) {
    auto other = Material::Create(ShaderKind::Unlit);
    Add({0, 0, 9});
    Add({0, 0, 3});
    Add({0, 0, 6}, other);
    auto sprite = Material::Create(ShaderKind::Sprite);
    Add({0, 0, 4}, sprite);
    Add({0, 0, 8}, sprite);
    // BuildFrame makes the sorted draw lists without running a frame, so the order can be checked
    // directly. The quads were added out of order on purpose: 9, 3, 6 for the opaque ones and 4, 8
    // for the blended ones.
    RenderFrame f = RenderSystem::BuildFrame(*camera, Renderers());
    ASSERT_EQ(f.opaque.size(), 3u);
    ASSERT_EQ(f.transparent.size(), 2u);
    // The two chunk-material draws together, near first; the unlit one apart.
    EXPECT_EQ(f.opaque[0].material, f.opaque[1].material);
    // Expected are depths 3 and 9 side by side. Sorting by depth alone would put the unlit quad at
    // 6 between them and split the material group.
    EXPECT_LT(f.opaque[0].viewDepth, f.opaque[1].viewDepth);
    EXPECT_GT(f.transparent[0].viewDepth, f.transparent[1].viewDepth);
}

TEST_F(RenderSystemTest, ABillboardSpriteIsTurnedTowardsTheCamera) {
    auto* o = GameObject::Create("pickup");
    o->transform()->setPosition({1, 0, 3});
    o->AddComponent<SpriteRenderer>([](SpriteRenderer& s) {
        s.sprite = Sprite::Create(std::make_shared<Texture2D>(4, 4));
        s.billboard = true;
    });
    RenderFrame f = RenderSystem::BuildFrame(*camera, Renderers());
    ASSERT_EQ(f.transparent.size(), 1u);
    // The quad's normal (-z of its frame) points back at the camera.
    glm::vec3 facing = -glm::normalize(glm::vec3(f.transparent[0].model[2]));
    // The quad must face the camera's position, not just lie parallel to its view plane. From (1,
    // 0, 3) a normal of (0, 0, -1) would give a dot product of only about 0.95 and fail.
    EXPECT_NEAR(glm::dot(facing, glm::normalize(glm::vec3(-1, 0, -3))), 1.0f, 1e-4f);
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderAndAScreenshotWithoutAWindowIsAFailure) {
    auto* second = GameObject::Create("overlay")->AddComponent<Camera>();
    second->depth = -1;
    auto cams = Camera::allCameras();
    ASSERT_EQ(cams.size(), 2u);
    // Lower depth draws first, so the camera added last leads the list.
    EXPECT_EQ(cams[0], second);
    EXPECT_EQ(Camera::main(), camera) << "the tagged one, though it draws later";
    camera->gameObject()->tag = "Untagged";
    EXPECT_EQ(Camera::main(), second) << "untagged, the first to draw";
    second->depth = 0;
    EXPECT_EQ(Camera::main(), camera) << "at equal depth, the first found";
    camera->gameObject()->tag = "MainCamera";
    LogCapture log;
    system->RequestScreenshot(std::filesystem::path(::testing::TempDir()) / "none.png");
    // The request only waits until a frame is run. The frame then fails it and also clears it, so
    // it is not tried again on later frames.
    Frame();
    EXPECT_FALSE(system->lastScreenshotOk());
    EXPECT_FALSE(system->screenshotPending());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No screenshot without a window"));
}

TEST_F(RenderSystemTest, TheMainCameraFollowsCamerasBeingDisabledDeactivatedDestroyedAndAdded) {
    auto* other = GameObject::Create("other")->AddComponent<Camera>();
    camera->setEnabled(false);
    EXPECT_EQ(Camera::main(), other);
    camera->setEnabled(true);
    EXPECT_EQ(Camera::main(), camera);
    camera->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), other);
    // Made active again first, so that it is the Destroy below, and not the inactive state, that
    // takes it out of the running.
    camera->gameObject()->SetActive(true);
    Destroy(camera->gameObject());
    EXPECT_EQ(Camera::main(), other);  // from the request on, not from the end of the frame
    Frame();
    // The fixture's `camera` pointer is dead once that frame has run and must not be used from
    // here on.
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{other});
    Destroy(other);
    Frame();
    EXPECT_EQ(Camera::main(), nullptr);
    auto* later = GameObject::Create("later")->AddComponent<Camera>();
    // A new camera counts at once, with no frame in between, even after there was none at all.
    EXPECT_EQ(Camera::main(), later);
}

}  // namespace
