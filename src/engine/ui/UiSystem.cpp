#include "engine/ui/UiSystem.h"

#include <SDL.h>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/platform/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiGlRenderer.h"

namespace engine::ui {

namespace {

// Window ids are never reused, unlike context addresses, so they tell GL contexts apart.
uint32_t CurrentGlWindow() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_GL_GetCurrentContext()) return 0;
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    return w ? SDL_GetWindowID(w) : 0;
}

}  // namespace

UiSystem::UiSystem() = default;

UiSystem::~UiSystem() { ReleaseGl(); }

void UiSystem::ReleaseGl() {
    // GL names of another context must not be deleted in this one.
    if (gl_ && CurrentGlWindow() != glWindow_) gl_->Abandon();
    gl_.reset();
}

void UiSystem::BeginFrame() {
    // Pointers only meet overlays; world-space canvases are laid out when the frame is built.
    for (Canvas* c : Canvas::RootCanvases()) c->Refresh();
    events_.Process();
}

void UiSystem::BuildFrame() {
    Canvas::ForceUpdateCanvases();
    int atlases = Font::AtlasChanges();
    Build();
    // An atlas that grew moved the glyphs drawn before it grew: build once more with the new places.
    if (Font::AtlasChanges() != atlases) Build();
    Font::FlushAll();
}

void UiSystem::Build() {
    batch_.Clear();
    if (Camera* camera = Camera::main()) batch_.AddWorldGraphics(Canvas::WorldGraphicsInDrawOrder(), *camera);
    batch_.AddGraphics(Canvas::GraphicsInDrawOrder());
}

void UiSystem::Render() {
    // Nothing of a minimized window is seen: not even the batch is worth building.
    if (Window* main = Window::main(); main && main->minimized()) return;
    BuildFrame();
    stats_ = {};
    stats_.graphics = batch_.graphicCount();
    stats_.vertices = static_cast<int>(batch_.vertices().size());
    stats_.drawCalls = static_cast<int>(batch_.commands().size());

    // A window's context may come and go (tests open one per case); GL objects live with it.
    uint32_t window = CurrentGlWindow();
    if (!window) return;
    if (window != glWindow_) {
        ReleaseGl();
        gl_ = UiGlRenderer::Create();
        glWindow_ = window;
    }
    if (!gl_) return;
    stats_.textureUploads = gl_->Draw(batch_, {Screen::width, Screen::height});
    stats_.gl = true;
}

}  // namespace engine::ui
