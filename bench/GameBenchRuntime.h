#pragma once
// A headless game for the benchmarks: every engine system but the window, scripted input, the
// game's scenes plus an empty one, and a private data folder. Frames are timed one by one.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Host.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/settings/Settings.h"
#include "engine/ui/UiSystem.h"
#include "scenes/Scenes.h"
#include "world/World.h"

namespace gamebench {

inline constexpr float kFrameDt = 1.0f / 30.0f;
inline const std::string kCreativeScene = "main 1";
inline const std::string kEmptyScene = "bench empty";
// Seeds the world's random choice, so every run builds the same world.
inline constexpr int kWorldSeed = 4242;

// The settings store in a fresh folder of its own, removed again at the end.
class DataFolder {
public:
    explicit DataFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / ("bw-bench-" + std::to_string(::getpid()) + "-" + name)) {
        std::filesystem::remove_all(path_);
        engine::Settings::Open(path_);
    }
    ~DataFolder() {
        engine::Settings::Close();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    std::filesystem::path path_;
};

class GameRuntime {
public:
    GameRuntime() {
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        engine::Input::Reset();
        runtime_ = std::make_unique<engine::Runtime>();
        runtime_->AddSystem(std::make_shared<engine::InputSystem>(std::make_shared<engine::ScriptedInput>()));
        runtime_->AddSystem(std::make_shared<engine::HostSystem>());
        runtime_->AddSystem(std::make_shared<engine::PhysicsSystem>());
        runtime_->AddSystem(engine::RenderSystem::ForWindow(nullptr));
        runtime_->AddSystem(std::make_shared<engine::ui::UiSystem>());
        runtime_->AddSystem(std::make_shared<engine::AudioSystem>(engine::AudioSystem::Choice::Null));
        scenes::RegisterAll(*runtime_);
        runtime_->RegisterScene(kEmptyScene, [] {});
    }

    // Wall seconds of building the scene, the world's reading of its record included.
    double Load(const std::string& scene) {
        engine::Random::InitState(kWorldSeed);
        if (scene != kEmptyScene) scenes::PrepareDirectStart(scene);
        return Timed([&] { runtime_->LoadSceneNow(scene); });
    }
    // Wall seconds of one frame of `dt` game seconds.
    double TimedFrame(float dt = kFrameDt) {
        return Timed([&] { runtime_->Frame(dt); });
    }
    // Fixed frames until the world has put the player on the ground; false after `maxGameSeconds`.
    bool RunUntilInitialized(float maxGameSeconds = 15) {
        for (int i = 0; i < static_cast<int>(maxGameSeconds / kFrameDt) && !WorldInitialized(); ++i) runtime_->Frame(kFrameDt);
        return WorldInitialized();
    }
    // Quits as a player would: the world saves itself, and the store reaches the disk.
    void Quit() {
        runtime_->Shutdown();
        engine::Settings::Save();
    }

    engine::Runtime& runtime() { return *runtime_; }

    static bool WorldInitialized() { return World::currentWorld && World::currentWorld->worldInitialized; }

private:
    template <class F>
    static double Timed(F&& f) {
        auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace gamebench
