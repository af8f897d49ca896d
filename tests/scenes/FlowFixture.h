#pragma once
// A headless game for the flow around the games: the geolocation services point at a port
// where nothing listens (no test reaches the internet), and the player's presses go through
// the real pointer path.
#include <string>

#include "regiongate/common/GeoServices.h"
#include "scenes/GameSceneFixture.h"
#include "scenes/HostKit.h"
#include "scenes/TitleScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace scenetest {

class FlowScene : public GameScene {
protected:
    void SetUp() override {
        for (const auto& s : regiongate::GeoServices::All()) regiongate::GeoServices::SetBase(s.key, "http://127.0.0.1:9");
        GameScene::SetUp();
    }
    void TearDown() override {
        GameScene::TearDown();
        scenes::hostTestMode = false;
        regiongate::GeoServices::Reset();
    }

    std::string Scene() const { return runtime->activeSceneName(); }

    // Frames until the active scene is `name`; the number run, or -1 after `maxFrames`.
    int FramesUntilScene(const std::string& name, int maxFrames = 300) {
        for (int i = 1; i <= maxFrames; ++i) {
            runtime->Frame(kDt);
            if (Scene() == name) return i;
        }
        return -1;
    }

    // The active object at a path of names from a root ("PrivacyPanel/Sheet/Accept").
    static engine::GameObject* At(const std::string& path) {
        auto slash = path.find('/');
        engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        auto* t = root->transform()->Find(path.substr(slash + 1));
        return t && t->gameObject()->activeInHierarchy() ? t->gameObject() : nullptr;
    }

    // A press and release of the mouse (finger 0) on the middle of the object.
    void Click(engine::GameObject* obj) {
        ASSERT_NE(obj, nullptr);
        engine::ui::Canvas::ForceUpdateCanvases();  // a panel shown this frame is laid out when drawn
        auto corners = obj->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        glm::vec2 middle = (glm::vec2(corners[0]) + glm::vec2(corners[2])) / 2.0f;
        input->MoveMouse(middle);
        input->PressMouse(0);
        input->NextFrame();
        input->ReleaseMouse(0);
        Frames(2);
    }
    void Click(const std::string& path) {
        SCOPED_TRACE(path);
        Click(At(path));
    }

    // Every text of the scene's active objects.
    static std::vector<engine::ui::Text*> VisibleTexts() {
        std::vector<engine::ui::Text*> texts;
        for (auto* t : engine::FindObjectsOfType<engine::ui::Text>())
            if (t->isActiveAndEnabled()) texts.push_back(t);
        return texts;
    }

    static void AcceptPrivacyBefore() { engine::Settings::SetInt(scenes::kPrivacyAcceptedKey, 1); }
};

}  // namespace scenetest
