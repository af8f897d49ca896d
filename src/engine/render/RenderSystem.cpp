/*
 * Turns the scene's cameras and renderers into RenderFrames for a backend, or leaves the last
 * picture standing when nothing in it changed. Render builds, culls and sorts one frame per
 * camera; with skipping on it also signs them, and PictureChanged compares the result with the
 * last signature. A frame that is drawn may be cut down to the box Damage finds between keptViews_
 * and the new views. The order is BeginFrame, Render, EndFrame: the first sets the screen size,
 * the last takes a pending screenshot and swaps, unless Render set kept_.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/AmbientOcclusion.h"
#include "engine/render/Bloom.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameOverlay.h"
#include "engine/render/FrameSignature.h"
#include "engine/render/MotionBlur.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenDamage.h"
#include "engine/render/gl/GlBackend.h"

namespace engine {
namespace {

// In world units from the camera to the caster's box; what stands farther away throws no shadow.
constexpr float kShadowDistance = 60;

using Planes = std::array<glm::vec4, 6>;

// Planes of the view volume from a GL view-projection matrix, pointing inwards.
Planes FrustumPlanes(const glm::mat4& m) {
    // glm indexes by column first, so these gather the rows of the matrix.
    glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
        r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A point is inside when -w <= x <= w, and likewise for y and z; each bound becomes a row sum
    // or difference that must not be negative. The planes stay unnormalised, which is enough for a
    // test of signs.
    return {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

bool Visible(const Planes& planes, const Bounds& b) {
    for (const auto& p : planes) {
        glm::vec3 n(p);
        // Half the box's size along the plane's normal. The box is out only if even its innermost
        // corner lies behind the plane: with normal (1, 0, 0), w 0, centre x -2 and extent 1 the
        // sum is -1. A box near an edge of the volume may pass though it is not in view.
        float reach = glm::dot(glm::abs(n), b.extents);
        if (glm::dot(n, b.center) + p.w + reach < 0) return false;
    }
    return true;
}

float DistanceToBox(const glm::vec3& p, const Bounds& b) {
    // Axes on which the point lies within the box count as zero, so a point inside has distance 0;
    // 5 units from the centre with an extent of 2 leaves 3.
    glm::vec3 d = glm::max(glm::abs(p - b.center) - b.extents, glm::vec3(0));
    return glm::length(d);
}

RenderFrame::Effects EffectsOn(const GameObject& cameraObject) {
    // Settings of an effect that is off stay zero, so changing them does not change the frame's
    // signature.
    RenderFrame::Effects fx;
    if (auto* b = cameraObject.GetComponent<Bloom>(); b && b->enabled()) {
        fx.bloom = true;
        fx.bloomThreshold = b->threshold;
        fx.bloomIntensity = b->intensity;
        fx.bloomRadius = b->radius;
    }
    if (auto* m = cameraObject.GetComponent<MotionBlur>(); m && m->enabled()) {
        fx.motionBlur = true;
        fx.motionBlurAmount = m->blurAmount;
    }
    if (auto* a = cameraObject.GetComponent<AmbientOcclusion>(); a && a->enabled()) {
        fx.ambientOcclusion = true;
        fx.aoIntensity = a->intensity;
        fx.aoRadius = a->radius;
    }
    return fx;
}

RenderFrame::Sun SunOfScene() {
    RenderFrame::Sun sun;
    Light* light = Light::sun();
    // The default has present false, so castsShadows is false as well.
    if (!light) return sun;
    sun.present = true;
    sun.direction = light->transform()->forward();
    sun.color = light->color;
    sun.intensity = light->intensity;
    sun.shadows = light->shadows;
    sun.strength = light->shadowStrength;
    return sun;
}

RenderFrame::Fog FogOfScene() {
    return {RenderSettings::fog, RenderSettings::fogMode, RenderSettings::fogColor, RenderSettings::fogDensity,
            RenderSettings::fogStartDistance, RenderSettings::fogEndDistance};
}

void SortDraws(RenderFrame& f) {
    // Opaque: fewest state changes first, then near to far so that depth tests reject early.
    auto stateKey = [](const DrawItem& d) {
        // Compared from left to right: the queue decides first, and the material's address then
        // puts draws that share a material side by side.
        return std::make_tuple(d.material->renderQueue, static_cast<int>(d.material->shader()), d.material, d.texture);
    };
    std::stable_sort(f.opaque.begin(), f.opaque.end(), [&](const DrawItem& a, const DrawItem& b) {
        auto ka = stateKey(a), kb = stateKey(b);
        return ka != kb ? ka < kb : a.viewDepth < b.viewDepth;
    });
    // Far to near, since blending needs what lies behind to be drawn already. The sort is stable:
    // draws of equal queue and depth keep the order they were collected in.
    std::stable_sort(f.transparent.begin(), f.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.material->renderQueue != b.material->renderQueue ? a.material->renderQueue < b.material->renderQueue
                                                                   : a.viewDepth > b.viewDepth;
    });
}

// Frames drawn with one signature before the next may be skipped. Motion blur compares a view
// with the last drawn one, so with it the frame after the camera stops still differs on screen;
// nothing else the backends draw depends on an earlier frame.
int SettleDraws(const std::vector<RenderFrame>& views) {
    bool history = std::ranges::any_of(views, [](const RenderFrame& v) { return v.effects.motionBlur; });
    return history ? 2 : 1;
}

void SignMaterial(FrameSignature& s, const Material* m) {
    // The address is signed even when null, so having no material differs from having one.
    s.Add(m);
    if (!m) return;
    s.Add(m->version());
    s.Add(m->shader());
    s.Add(m->renderQueue);
    s.Add(m->mainTextureScale);
    s.Add(m->mainTextureOffset);
    for (const auto& [name, texture] : m->textures()) s.AddTexture(texture.get());
}

// Everything of one draw that reaches the backend; `material` is its material's signature.
uint64_t SignDraw(const DrawItem& d, uint64_t material) {
    // viewDepth and worldBounds stay out of the signature; the depth shows in the order of the
    // draws, and the bounds travel beside the signature in SignedDraw.
    FrameSignature s;
    s.Add(d.mesh);
    s.Add(d.mesh ? d.mesh->version() : 0);
    s.Add(material);
    s.AddTexture(d.texture);
    s.Add(d.tint);
    s.Add(d.model);
    s.Add(d.params);
    s.Add(d.castShadows);
    s.Add(d.receiveShadows);
    return s.value();
}

// Appends the signed draws of `items`, in their order.
void SignDraws(std::vector<SignedDraw>& out, const std::vector<DrawItem>& items) {
    const Material* last = nullptr;  // draws come sorted by material: sign each run's once
    uint64_t material = 0;
    for (const DrawItem& d : items) {
        // The second test covers a first draw whose material is null and so equals last. Blended
        // draws and casters may switch back and forth between materials; each switch signs again,
        // which costs time but gives the same value.
        if (d.material != last || !last) {
            FrameSignature m;
            SignMaterial(m, d.material);
            material = m.value();
            last = d.material;
        }
        out.push_back({SignDraw(d, material), d.worldBounds});
    }
}

// Everything of a view that reaches the backend but its opaque and blended draws; the sun's
// casters count here, since where one stands shows in shadows anywhere in the view.
uint64_t SignScene(const RenderFrame& f) {
    FrameSignature s;
    const auto& v = f.camera;
    s.Add(v.view);
    s.Add(v.projection);
    s.Add(v.position);
    s.Add(v.forward);
    s.Add(v.up);
    s.Add(v.right);
    s.Add(glm::vec4(v.pixelRect.x, v.pixelRect.y, v.pixelRect.width, v.pixelRect.height));
    s.Add(glm::vec3(v.nearPlane, v.farPlane, v.fieldOfView));
    s.Add(v.clearFlags);
    s.Add(v.background);
    SignMaterial(s, v.skybox);
    s.Add(v.cameraId);
    s.Add(f.sun.present);
    s.Add(f.sun.direction);
    s.Add(f.sun.color);
    s.Add(glm::vec2(f.sun.intensity, f.sun.strength));
    s.Add(f.sun.shadows);
    s.Add(f.fog.enabled);
    s.Add(f.fog.mode);
    s.Add(f.fog.color);
    s.Add(glm::vec3(f.fog.density, f.fog.start, f.fog.end));
    const auto& fx = f.effects;
    s.Add(fx.bloom);
    s.Add(fx.motionBlur);
    s.Add(fx.ambientOcclusion);
    s.Add(glm::vec4(fx.bloomThreshold, fx.bloomIntensity, fx.bloomRadius, fx.motionBlurAmount));
    s.Add(glm::vec2(fx.aoIntensity, fx.aoRadius));
    s.Add(f.ambient);
    std::vector<SignedDraw> casters;
    SignDraws(casters, f.shadowCasters);
    // The number goes in before the casters, so lists of different length differ from the start.
    s.Add(uint64_t{casters.size()});
    for (const SignedDraw& c : casters) s.Add(c.signature);
    return s.value();
}

RenderSystem::SignedView SignView(const RenderFrame& f) {
    RenderSystem::SignedView v;
    v.scene = SignScene(f);
    v.viewProj = f.camera.projection * f.camera.view;
    v.rect = PixelBoxOf(f.camera.pixelRect);
    v.draws.reserve(f.opaque.size() + f.transparent.size());
    // Opaque before transparent, the same order on every frame, because Damage compares this list
    // with the one of the last drawn frame.
    SignDraws(v.draws, f.opaque);
    SignDraws(v.draws, f.transparent);
    v.effects = f.effects.any();
    return v;
}

// Drops the draws that cannot reach `clip`.
void KeepDrawsMeeting(std::vector<DrawItem>& items, const PixelBox& clip, const glm::mat4& viewProj,
                      const PixelBox& view) {
    // Pixels outside the clip keep their old picture, so a draw whose screen box misses it has
    // nothing to add.
    std::erase_if(items, [&](const DrawItem& d) { return !ScreenBoxOf(d.worldBounds, viewProj, view).Meets(clip); });
}

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend, Window* window)
    : backend_(std::move(backend)), window_(window) {}

std::shared_ptr<RenderSystem> RenderSystem::ForWindow(Window* window) {
    // Without a window the system only counts, and Render takes its size from Screen.
    if (!window) return std::make_shared<RenderSystem>(std::make_unique<NullBackend>());
    // GL calls go to the current context, so the window's is made current before the backend is
    // built.
    window->MakeCurrent();
    return std::make_shared<RenderSystem>(std::make_unique<GlBackend>(), window);
}

RenderSystem* RenderSystem::current() { return Runtime::exists() ? Runtime::current().GetSystem<RenderSystem>() : nullptr; }

void RenderSystem::BeginFrame() {
    if (!window_) return;
    auto size = window_->sizeInPixels();
    Screen::width = size.x;
    Screen::height = size.y;
}

RenderFrame RenderSystem::BuildFrame(Camera& camera, const std::vector<Renderer*>& renderers) {
    RenderFrame f;
    Transform* t = camera.transform();
    auto& v = f.camera;
    v.view = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    v.position = t->position();
    v.forward = t->forward();
    v.up = t->up();
    v.right = t->right();
    v.pixelRect = camera.pixelRect();
    v.nearPlane = camera.nearClipPlane;
    v.farPlane = camera.farClipPlane;
    v.fieldOfView = camera.fieldOfView;
    v.clearFlags = camera.clearFlags;
    v.background = camera.backgroundColor;
    v.skybox = RenderSettings::skybox.get();
    // The address identifies the camera for as long as it lives; the mask keeps 31 bits, so the id
    // is never negative.
    v.cameraId = static_cast<int>(reinterpret_cast<uintptr_t>(&camera) & 0x7fffffff);
    // Without a sky material the view is cleared to the background colour instead.
    if (v.clearFlags == CameraClearFlags::Skybox && !v.skybox) v.clearFlags = CameraClearFlags::SolidColor;
    f.sun = SunOfScene();
    f.fog = FogOfScene();
    f.effects = EffectsOn(*camera.gameObject());
    f.ambient = RenderSettings::ambientLight * RenderSettings::ambientIntensity;

    std::vector<DrawItem> items;
    for (Renderer* r : renderers) r->Collect(items, v.position, v.up);
    Planes planes = FrustumPlanes(v.projection * v.view);
    bool shadows = f.sun.castsShadows();
    for (auto& item : items) {
        // Tested before the view culling below, since an object outside the view can still throw
        // its shadow into it.
        if (shadows && item.castShadows && !Shader::IsTransparent(item.material->shader()) &&
            DistanceToBox(v.position, item.worldBounds) < kShadowDistance)
            f.shadowCasters.push_back(item);
        if (!Visible(planes, item.worldBounds)) continue;
        // Depth of the box's centre along the view direction, not the straight distance; SortDraws
        // orders by it.
        item.viewDepth = glm::dot(item.worldBounds.center - v.position, v.forward);
        (Shader::IsTransparent(item.material->shader()) ? f.transparent : f.opaque).push_back(item);
    }
    SortDraws(f);
    return f;
}

void RenderSystem::SetSkipUnchangedFrames(bool on) {
    skipUnchanged_ = on;
    // What the window showed while every frame was drawn is not what the old signature says.
    signature_ = 0;
    // With a count of zero the next frame is drawn even if its signature happens to match, as
    // settle is at least 1.
    drawsOfSignature_ = 0;
    keptPicture_ = false;
}

bool RenderSystem::PictureChanged(glm::ivec2 size, const std::vector<SignedView>& views, bool forced, int settle) {
    FrameSignature s;
    s.Add(size);
    for (const SignedView& view : views) {
        s.Add(view.scene);
        // Signing the number marks where one view's draws end and the next view begins.
        s.Add(uint64_t{view.draws.size()});
        for (const SignedDraw& d : view.draws) s.Add(d.signature);
    }
    // The overlay gets the signature before it is compared, so whatever it signs counts as part of
    // the picture.
    if (Runtime::exists())
        if (auto* overlay = Runtime::current().GetSystem<FrameOverlay>()) overlay->PrepareOverlay(s);
    if (s.value() != signature_) {
        signature_ = s.value();
        drawsOfSignature_ = 0;
    }
    // With settle 1 a new signature is drawn once and the next equal frame is skipped; with settle
    // 2 it is drawn twice first.
    if (!forced && drawsOfSignature_ >= settle) return false;
    // Stops at settle, so forced frames of an unchanged picture do not run the count up.
    drawsOfSignature_ = std::min(drawsOfSignature_ + 1, settle);
    return true;
}

std::optional<PixelBox> RenderSystem::Damage(glm::ivec2 size, const std::vector<SignedView>& views) const {
    // No value means that the whole picture must be drawn; the kept one has another size or number
    // of views.
    if (size != keptSize_ || views.size() != keptViews_.size()) return std::nullopt;
    PixelBox damage;
    for (size_t i = 0; i < views.size(); ++i) {
        const SignedView &was = keptViews_[i], &now = views[i];
        // A changed camera, light, fog or caster can show anywhere in the view, so no box bounds
        // it.
        if (now.scene != was.scene) return std::nullopt;
        auto d = DamageBetween(was.draws, now.draws, now.viewProj, now.rect);
        if (!d) return std::nullopt;
        // One box has to cover the changes of all views, because the backend takes a single clip.
        damage = damage.Union(*d);
    }
    // A box above this share of the target is treated as a full redraw.
    if (damage.area() > static_cast<int64_t>(kMaxDamageShare * static_cast<double>(size.x) * size.y)) return std::nullopt;
    return damage;
}

void RenderSystem::Render() {
    // Reset before the early return, because EndFrame reads kept_ and must not see the last
    // frame's answer.
    kept_ = false;
    clip_.reset();
    if (window_ && window_->minimized()) return;
    glm::ivec2 size = window_ ? window_->sizeInPixels() : glm::ivec2(Screen::width, Screen::height);
    auto renderers = FindObjectsOfType<Renderer>();
    std::erase_if(renderers, [](Renderer* r) { return !r->enabled(); });
    std::vector<RenderFrame> views;
    for (Camera* cam : Camera::allCameras()) views.push_back(BuildFrame(*cam, renderers));
    if (!skipUnchanged_) return Draw(size, views);

    bool forced = screenshot_.has_value();
    if (window_ && window_->TakeRedrawRequest()) forced = true;
    std::vector<SignedView> signedViews;
    signedViews.reserve(views.size());
    for (const RenderFrame& view : views) signedViews.push_back(SignView(view));
    // Nothing reaches the backend on this path, and kept_ makes EndFrame return before the swap.
    if (!PictureChanged(size, signedViews, forced, SettleDraws(views))) {
        kept_ = true;
        ++skippedFrames_;
        return;
    }
    // Views with post effects read the whole picture: they draw straight to the window.
    const bool keep = backend_->keepsPicture() && std::ranges::none_of(signedViews, &SignedView::effects);
    // Clipping needs a kept picture from the last drawn frame, and a forced frame is drawn whole.
    // Damage reads keptViews_, so it must run before they are replaced below.
    if (keep && keptPicture_ && !forced) clip_ = Damage(size, signedViews);
    if (clip_) {
        ++clippedFrames_;
        // A running sum of shares: a clip of 200 x 100 in a 1000 x 500 target adds 0.04.
        clipShares_ += static_cast<double>(clip_->area()) / (static_cast<double>(size.x) * size.y);
        // Cut only after signing, so signedViews still lists every draw for the next comparison.
        // The shadow casters stay complete, since one outside the clip can throw a shadow into it.
        for (size_t i = 0; i < views.size(); ++i)
            for (auto* list : {&views[i].opaque, &views[i].transparent})
                KeepDrawsMeeting(*list, *clip_, signedViews[i].viewProj, signedViews[i].rect);
    }
    // False after a frame drawn straight to the window, so that the next frame does not clip
    // against an older picture.
    keptPicture_ = keep;
    keptSize_ = size;
    keptViews_ = std::move(signedViews);
    Draw(size, views, keep);
}

void RenderSystem::Draw(glm::ivec2 size, const std::vector<RenderFrame>& views, bool keep) {
    // clip_ may be empty here, which draws the whole kept picture anew.
    keep ? backend_->BeginFrameInKeptPicture(size, clip_) : backend_->BeginFrame(size);
    for (const RenderFrame& view : views) backend_->DrawView(view);
    backend_->EndFrame();
}

void RenderSystem::RequestScreenshot(std::filesystem::path file) { screenshot_ = std::move(file); }

void RenderSystem::EndFrame() {
    // A frame that kept the last picture has nothing in its back buffer: a shot asked for after
    // its render waits for the next frame, which draws because the shot is pending.
    if (kept_) return;
    if (screenshot_) {
        if (window_) {
            // Taken before the swap, after which the back buffer's contents are no longer defined.
            lastScreenshotOk_ = window_->WritePNG(*screenshot_);
            if (lastScreenshotOk_) Debug::Log("Screenshot written: " + screenshot_->string());
        } else {
            lastScreenshotOk_ = false;
            Debug::LogError("No screenshot without a window: " + screenshot_->string());
        }
        // Cleared after a failure too, so a shot is tried once; lastScreenshotOk_ keeps the
        // outcome.
        screenshot_.reset();
    }
    if (window_ && !window_->minimized()) window_->Swap();
}

}  // namespace engine
