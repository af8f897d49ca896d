#pragma once
// A headless game: every engine system but the window, scripted input, a private data folder,
// and the scenes registered. Frames run at a fixed 1/30 s.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Host.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/settings/Settings.h"
#include "engine/ui/UiSystem.h"
#include "scenes/Scenes.h"
#include "ui/LocalizationManager.h"
#include "world/World.h"

namespace scenetest {

class GameScene : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 30.0f;

    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("bw-scene-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        engine::Settings::Open(dataDir);
        LocalizationManager::ResetInstance();  // a new data folder: the language is read from it again
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        engine::Input::Reset();
        engine::Random::InitState(20261223);  // the same world every run
        StartRuntime();
    }
    void TearDown() override {
        runtime.reset();
        engine::Settings::Close();
        std::filesystem::remove_all(dataDir);
    }

    void StartRuntime() {
        runtime = std::make_unique<engine::Runtime>();
        input = std::make_shared<engine::ScriptedInput>();
        runtime->AddSystem(std::make_shared<engine::InputSystem>(input));
        runtime->AddSystem(std::make_shared<engine::HostSystem>());
        runtime->AddSystem(std::make_shared<engine::PhysicsSystem>());
        runtime->AddSystem(engine::RenderSystem::ForWindow(nullptr));
        runtime->AddSystem(std::make_shared<engine::ui::UiSystem>());
        runtime->AddSystem(std::make_shared<engine::AudioSystem>(engine::AudioSystem::Choice::Null));
        scenes::RegisterAll(*runtime);
    }
    // Quits the running game as a player would (the world saves) and starts a fresh runtime.
    void Restart() {
        runtime->Shutdown();
        engine::Settings::Save();
        StartRuntime();
    }
    void Load(const std::string& scene) {
        scenes::PrepareDirectStart(scene);
        runtime->LoadSceneNow(scene);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Frame(kDt);
    }
    // Runs until the world has placed the player; false after `maxSeconds` of game time.
    bool RunUntilInitialized(float maxSeconds = 15) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kDt); ++i) {
            runtime->Frame(kDt);
            if (World::currentWorld && World::currentWorld->worldInitialized) return true;
        }
        return false;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<engine::Runtime> runtime;
    std::shared_ptr<engine::ScriptedInput> input;
};

}  // namespace scenetest
