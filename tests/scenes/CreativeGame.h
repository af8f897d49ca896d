#pragma once
// The creative game started headless, with helpers that play it as a person would: through
// touches, mouse buttons and keys into the scripted input, onto the interface as it is laid out.
#include <string>

#include "GameSceneFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "player/PlayerController.h"
#include "player/PlayerIO.h"
#include "world/Chunk.h"

namespace scenetest {

class CreativeGame : public GameScene {
protected:
    void SetUp() override {
        engine::Input::mouseAsTouch = true;
        GameScene::SetUp();
    }
    void TearDown() override {
        GameScene::TearDown();
        engine::Input::mouseAsTouch = true;
        engine::Application::setPlatform(engine::RuntimePlatform::Headless);
    }

    engine::GameObject* Player() { return engine::GameObject::Find("player"); }
    World& world() { return *World::currentWorld; }
    PlayerController& Controller() { return *Player()->GetComponent<PlayerController>(); }
    PlayerIO& IO() { return *Player()->GetComponent<PlayerIO>(); }
    glm::vec3 Position() { return Player()->transform()->position(); }

    // A started creative game with the player standing on the ground.
    void StartPlaying() {
        Load("main 1");
        ASSERT_TRUE(RunUntilInitialized());
        Frames(30);
        ASSERT_TRUE(Controller().m_Grounded);
    }
    // Puts the player on flat ground: a 25 x 25 stone floor at height `centre.y` with air
    // above, the player in its middle, facing +z.
    void StandOnFlatFloor(glm::ivec3 centre = {100, 40, 100}) {
        for (int x = centre.x - 12; x <= centre.x + 12; ++x)
            for (int z = centre.z - 12; z <= centre.z + 12; ++z) {
                world().TrySetBlock(x, centre.y, z, 3);
                for (int y = centre.y + 1; y < world().worldBlockHeight(); ++y) world().TrySetBlock(x, y, z, 0);
            }
        for (int i = (centre.x - 12) / 16; i <= (centre.x + 12) / 16; ++i)
            for (int j = 0; j < world().worldHeight; ++j)
                for (int k = (centre.z - 12) / 16; k <= (centre.z + 13) / 16; ++k) RefreshChunk({i, j, k});
        Player()->transform()->setPosition({centre.x + 0.5f, centre.y + 1.95f, centre.z - 0.5f});
        Player()->transform()->setRotation(glm::quat(1, 0, 0, 0));
        Frames(10);
    }
    // The player held still in the air at `eye` - 0.7 (the camera's height), looking down at
    // `pitch` degrees; the screen centre then aims below.
    void HoverLooking(glm::vec3 body, float pitch) {
        Player()->transform()->setPosition(body);
        Controller().cam->setLocalEulerAngles({pitch, 0, 0});
        Controller().setEnabled(false);
        Frames(2);
    }
    void RefreshChunk(glm::ivec3 c) {
        if (!world().ChunkIsWithinBounds(c.x, c.y, c.z)) return;
        if (Chunk* chunk = world().chunks(c.x, c.y, c.z).get()) {
            chunk->Regenerate();
        } else {
            world().ForceLoadChunkAt(c.x, c.y, c.z);
        }
    }
    void Hold(engine::KeyCode key, int frames) {
        input->PressKey(key);
        Frames(frames);
        input->ReleaseKey(key);
        Frames(1);
    }
    void Tap(engine::KeyCode key) { Hold(key, 1); }

    // The screen point at the middle of a laid-out interface object.
    static glm::vec2 ScreenCentre(engine::GameObject* obj) {
        engine::ui::Canvas::ForceUpdateCanvases();
        auto corners = obj->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        return (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    }
    static glm::vec2 ScreenCentre(const std::string& name) {
        engine::GameObject* obj = engine::GameObject::Find(name);
        EXPECT_NE(obj, nullptr) << name;
        return obj ? ScreenCentre(obj) : glm::vec2(-1);
    }
    // A finger down on the point and up again a frame later: a tap of whatever shows there.
    void TapAt(glm::vec2 p, int finger = 7) {
        input->TouchDown(finger, p);
        Frames(1);
        input->TouchUp(finger);
        Frames(1);
    }
    void TapOn(const std::string& name) { TapAt(ScreenCentre(name)); }
    // The mouse as a mouse (the --mouse flag): a click of one button at a point.
    void ClickMouse(int button, glm::vec2 p) {
        input->MoveMouse(p);
        input->PressMouse(button);
        Frames(1);
        input->ReleaseMouse(button);
        Frames(1);
    }
};

}  // namespace scenetest
