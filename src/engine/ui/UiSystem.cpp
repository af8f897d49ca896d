#include "engine/ui/UiSystem.h"

#include <span>
#include <utility>

#include <SDL.h>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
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

bool OffScreen(const UiVertex& a, const UiVertex& b, const UiVertex& c, glm::vec2 screen) {
    glm::vec2 lo = glm::min(a.position, glm::min(b.position, c.position));
    glm::vec2 hi = glm::max(a.position, glm::max(b.position, c.position));
    return hi.x <= 0 || hi.y <= 0 || lo.x >= screen.x || lo.y >= screen.y;
}

// What UiGlRenderer::Draw puts on screen: each run's texture and, in drawing order, the
// triangles that reach the viewport (a name plate walking about off screen changes nothing).
void SignBatch(FrameSignature& s, const UiBatch& batch) {
    static_assert(sizeof(UiVertex) == 2 * sizeof(glm::vec2) + sizeof(Color32), "vertices are signed as plain bytes");
    glm::vec2 screen(Screen::width, Screen::height);
    s.Add(glm::ivec2(screen));
    const auto& v = batch.vertices();
    const auto& index = batch.indices();
    for (const UiDrawCommand& cmd : batch.commands()) {
        s.AddTexture(cmd.texture ? cmd.texture : Texture2D::whiteTexture().get());
        for (uint32_t i = cmd.firstIndex; i + 2 < cmd.firstIndex + cmd.indexCount; i += 3) {
            const UiVertex &a = v[index[i]], &b = v[index[i + 1]], &c = v[index[i + 2]];
            if (OffScreen(a, b, c, screen)) continue;
            const UiVertex corners[] = {a, b, c};
            s.AddArray(std::span(corners));
        }
    }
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
    prepared_ = false;
    // Pointers meet what the last frame drew, laid out after all of that frame's updates. Only
    // a scene, screen or canvas that changed since asks for the overlays to be laid out first
    // (world-space canvases are never hit).
    if (!Canvas::LaidOutForThisScene())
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
    Camera* camera = Camera::main();
    batch_.Build(Canvas::GraphicsInDrawOrder(), camera ? Canvas::WorldGraphicsInDrawOrder() : std::vector<Graphic*>{}, camera);
}

void UiSystem::PrepareOverlay(FrameSignature& signature) {
    BuildFrame();
    prepared_ = true;
    SignBatch(signature, batch_);
}

void UiSystem::Render() {
    // Nothing of a minimized window is seen: not even the batch is worth building.
    if (Window* main = Window::main(); main && main->minimized()) return;
    if (!std::exchange(prepared_, false)) BuildFrame();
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
    // The window keeps the last picture, interface included.
    if (RenderSystem* render = RenderSystem::current(); render && render->keptThisFrame()) return;
    stats_.textureUploads = gl_->Draw(batch_, {Screen::width, Screen::height});
    stats_.gl = true;
}

}  // namespace engine::ui
