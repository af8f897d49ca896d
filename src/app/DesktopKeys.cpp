/*
 * Polls F11 and F2 once per frame and follows a screenshot from request to on-screen notice.
 * TakeShot stores the target path in shot_, and ReportShot clears it in a later frame, when the
 * renderer no longer has the request pending. While shot_ is set, further F2 presses are ignored.
 */
#include "app/DesktopKeys.h"

#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "scenes/UiKit.h"
#include "ui/LocalizationManager.h"

namespace app {
namespace {

constexpr float kNoticeSeconds = 4;

// A line on a dark band below the top of the screen, over every scene's interface, for a few seconds.
void ShowNotice(const std::string& text) {
    engine::GameObject* canvas = scenes::ui::MakeCanvas("DesktopNotice", 100);
    auto* band = scenes::ui::MakeImage(canvas, "Band", "", {0.5f, 1}, {0, -92}, {1240, 44});
    band->color = {0, 0, 0, 0.6f};
    // Keeps the band from catching clicks meant for the scene beneath it.
    band->raycastTarget = false;
    auto* line = scenes::ui::MakeText(band->gameObject(), text, {0.5f, 0.5f}, {0, 0}, {1220, 40}, 22,
                                      engine::ui::TextAnchor::MiddleCenter);
    line->raycastTarget = false;
    engine::Destroy(canvas, kNoticeSeconds);
}

}  // namespace

std::filesystem::path DesktopKeys::ShotPath(const std::filesystem::path& folder, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    // The stamp takes 11 + 8 + 1 + 6 = 26 characters plus the terminator, so 32 is enough.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "blockworld-%Y%m%d-%H%M%S", &local);
    std::filesystem::path path = folder / (std::string(stamp) + ".png");
    std::error_code ec;
    // On an error exists returns false, which ends the loop with the current name instead of
    // throwing.
    for (int n = 2; std::filesystem::exists(path, ec); ++n) path = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
    return path;
}

void DesktopKeys::BeginFrame() {
    // Reporting first frees shot_, so F2 works again in the very frame a shot is reported.
    ReportShot();
    if (window_ && engine::Input::GetKeyDown(engine::KeyCode::F11)) window_->SetFullScreen(!window_->fullScreen());
    if (engine::Input::GetKeyDown(engine::KeyCode::F2)) TakeShot();
}

void DesktopKeys::TakeShot() {
    // Without a renderer shot_ stays empty, which lets ReportShot use render_ unchecked after
    // testing shot_.
    if (!render_ || shot_) return;
    std::error_code ec;
    std::filesystem::create_directories(shotFolder_, ec);
    if (ec) engine::Debug::LogWarning("The screenshot folder could not be made: " + shotFolder_.string() + ": " + ec.message());
    shot_ = ShotPath(shotFolder_, std::time(nullptr));
    render_->RequestScreenshot(*shot_);
}

// The frame that took the shot has ended: say where it went, or that it did not.
void DesktopKeys::ReportShot() {
    if (!shot_ || render_->screenshotPending()) return;
    ShowNotice(FormatText(Localize(render_->lastScreenshotOk() ? "shot.saved" : "shot.failed"), {shot_->string()}));
    shot_.reset();
}

}  // namespace app
