#pragma once
// The keys every desktop window answers whatever the scene: F11 switches full screen, F2
// writes a screenshot into the data folder and says on screen where it went.
#include <ctime>
#include <filesystem>
#include <optional>

#include "engine/core/Runtime.h"

namespace engine {
class RenderSystem;
class Window;
}  // namespace engine

namespace app {

class DesktopKeys : public engine::EngineSystem {
public:
    // Runs after the input system, in the same frame; either pointer may be null.
    DesktopKeys(engine::Window* window, engine::RenderSystem* render, std::filesystem::path shotFolder)
        : window_(window), render_(render), shotFolder_(std::move(shotFolder)) {}

    void BeginFrame() override;

    // A file in the folder named by the local time, not yet taken ("-2", "-3"... when it is).
    static std::filesystem::path ShotPath(const std::filesystem::path& folder, std::time_t when);

private:
    void TakeShot();
    void ReportShot();

    engine::Window* window_;
    engine::RenderSystem* render_;
    std::filesystem::path shotFolder_;
    std::optional<std::filesystem::path> shot_;  // asked for, its outcome not yet told
};

}  // namespace app
