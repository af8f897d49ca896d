/*
 * Draws each view of a frame with one scene shader compiled in variants. DrawView settles the
 * variant and refreshes the shadow map if needed, then clears, draws the opaque items and last the
 * blended ones, with post effects around the whole when enabled. Each frame starts with one of the
 * two begin calls, which choose the window or the kept picture as target, and ends with EndFrame,
 * which copies a kept picture to the window. The GL state is shared by all these steps, so each
 * sets what it depends on.
 */
#include "engine/render/gl/GlBackend.h"

#include <optional>
#include <string>

#include "engine/platform/Debug.h"
#include "engine/render/gl/GlShaderSources.h"

namespace engine {
namespace {

// The #defines that make each kind out of the one scene shader, in the view's variant.
std::string Defines(ShaderKind kind, bool depth, bool shadows, std::optional<FogMode> fog) {
    // ChunkFancy with shadows and linear fog, for example, gets ALPHA_CUTOFF 0.5, VERTEX_COLOR,
    // FLAT_LIGHT, FACE_NORMALS, SHADOWS and FOG_MODE 1, plus OPAQUE_ALPHA if the kind is not
    // transparent.
    std::string d;
    auto def = [&d](const char* line) { d += std::string("#define ") + line + "\n"; };
    switch (kind) {
        case ShaderKind::ChunkFast: def("ALPHA_CUTOFF 0.2"); break;
        case ShaderKind::ChunkStandard:
        case ShaderKind::ChunkFancy:
        case ShaderKind::Lit: def("ALPHA_CUTOFF 0.5"); break;
        case ShaderKind::Sprite:
        case ShaderKind::Particle: def("ALPHA_CUTOFF 0.01"); break;
        case ShaderKind::Unlit:
        case ShaderKind::Skybox: break;
    }
    // The depth variant keeps the cutoff set above, so the alpha test can leave holes in shadows,
    // but needs no lighting or fog.
    if (depth) {
        def("DEPTH_ONLY");
        return d;
    }
    bool chunk = kind == ShaderKind::ChunkFast || kind == ShaderKind::ChunkStandard || kind == ShaderKind::ChunkFancy;
    if (chunk || kind == ShaderKind::Sprite || kind == ShaderKind::Particle) {
        def("VERTEX_COLOR");
        def("FLAT_LIGHT");
    }
    if (chunk) def("FACE_NORMALS");
    if (kind == ShaderKind::Lit) def("LIT");
    if ((kind == ShaderKind::ChunkFancy || kind == ShaderKind::Lit) && shadows) def("SHADOWS");
    if (fog) def(*fog == FogMode::Linear ? "FOG_MODE 1" : *fog == FogMode::Exponential ? "FOG_MODE 2" : "FOG_MODE 3");
    if (!Shader::IsTransparent(kind)) def("OPAQUE_ALPHA");
    return d;
}

// How far a point is moved along its surface's normal before its shadow lookup, in world
// units: enough that a lit face does not shadow itself.
constexpr float kNormalBias = 0.04f;

glm::vec4 Vec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

glm::vec3 SunLight(const RenderFrame::Sun& sun) {
    return sun.present ? glm::vec3(Vec(sun.color)) * sun.intensity : glm::vec3(0);
}

bool CullsBackFaces(ShaderKind kind) { return !Shader::IsTransparent(kind); }

// FNV-1a over what decides the casters' depths: each mesh and its version, where it stands and
// what its alpha test reads (texture, its version and placement).
uint64_t CasterFingerprint(const std::vector<DrawItem>& casters) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    for (const DrawItem& item : casters) {
        const auto main = item.material->mainTexture();
        // The item's own texture wins over the material's, the same choice as in Draw; the two
        // must agree or a texture change could leave an old shadow standing.
        const Texture2D* texture = item.texture ? item.texture : main.get();
        const void* ids[] = {item.mesh, item.material, texture};
        const uint64_t versions[] = {item.mesh ? item.mesh->version() : 0, texture ? texture->version() : 0};
        const ShaderKind kind = item.material->shader();
        const glm::vec4 st(item.material->mainTextureScale, item.material->mainTextureOffset);
        mix(ids, sizeof ids);
        mix(versions, sizeof versions);
        mix(&kind, sizeof kind);
        mix(&st, sizeof st);
        mix(&item.model, sizeof item.model);
    }
    // The order of the casters counts: the same ones in another order give a different value,
    // which costs a redraw of the map but does not make it wrong.
    return h;
}

}  // namespace

GlBackend::GlBackend() {
    // The core profile draws nothing without a bound vertex array, even for the sky, which uses no
    // vertex buffers.
    glGenVertexArrays(1, &emptyVao_);
    shadow_ = std::make_unique<GlShadowMap>();
    post_ = std::make_unique<GlPostEffects>();
    sky_ = GlProgram::Build("sky", glsl::kFullScreenVertex, glsl::kSkyFragment);
}

GlBackend::~GlBackend() { glDeleteVertexArrays(1, &emptyVao_); }

GlProgram* GlBackend::ProgramFor(ShaderKind kind, Pass pass) {
    // Depth programs ignore the view's shadows and fog, so all views share one per kind; colour
    // programs are built on first use for each variant.
    const ViewVariant variant = pass == Pass::Depth ? ViewVariant{} : variant_;
    auto key = std::make_tuple(kind, pass, variant);
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second.get();
    const char* vertex = kind == ShaderKind::Particle ? glsl::kParticleVertex : glsl::kSceneVertex;
    std::string name = std::string(Shader::Name(kind)) + (pass == Pass::Depth ? " (depth)" : "");
    auto program = GlProgram::Build(name, vertex, glsl::kSceneFragment,
                                    Defines(kind, pass == Pass::Depth, variant.shadows, variant.fog));
    GlProgram* raw = program.get();
    programs_[key] = std::move(program);  // a failed build is remembered as null, not retried each draw
    return raw;
}

void GlBackend::BeginFrame(glm::ivec2 targetSize) {
    RenderBackend::BeginFrame(targetSize);
    target_ = targetSize;
    // An empty clip marks a frame that goes straight to the window; DrawView and EndFrame both
    // read it.
    keptClip_.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, targetSize.x, targetSize.y);
    // glClear obeys the scissor box, so a leftover one would leave part of the window uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlBackend::BeginFrameInKeptPicture(glm::ivec2 targetSize, std::optional<PixelBox> clip) {
    // The copy at the end covers the whole window, which therefore needs no clear of its own.
    RenderBackend::BeginFrame(targetSize);
    target_ = targetSize;
    // Without a clip the whole target is redrawn. With one, the clear below stays inside it and
    // the pixels around it remain from earlier frames.
    keptClip_ = clip.value_or(PixelBox{{0, 0}, targetSize});
    kept_.Bind(targetSize);
    glViewport(0, 0, targetSize.x, targetSize.y);
    glEnable(GL_SCISSOR_TEST);
    glScissor(keptClip_->min.x, keptClip_->min.y, keptClip_->size().x, keptClip_->size().y);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

bool GlBackend::CastsShadows(const RenderFrame& frame) const {
    return frame.sun.castsShadows() && !frame.shadowCasters.empty();
}

// Uniforms belong to a program, so this runs whenever DrawItems switches to another; the program
// must already be in use.
void GlBackend::SetFrameUniforms(const GlProgram& p, const RenderFrame& frame, Pass pass) const {
    const auto& cam = frame.camera;
    glm::mat4 viewProj = pass == Pass::Depth ? shadow_->lightViewProj() : cam.projection * cam.view;
    p.Set("uViewProj", viewProj);
    p.Set("uMainTex", 0);
    p.Set("uCameraRight", pass == Pass::Depth ? glm::vec3(1, 0, 0) : cam.right);
    p.Set("uCameraUp", pass == Pass::Depth ? glm::vec3(0, 1, 0) : cam.up);
    if (pass == Pass::Depth) return;
    p.Set("uCameraPos", cam.position);
    p.Set("uAmbient", glm::vec3(Vec(frame.ambient)));
    p.Set("uSunDir", frame.sun.direction);
    p.Set("uSunLight", SunLight(frame.sun));
    p.Set("uFogColor", Vec(frame.fog.color));
    p.Set("uFogParams", glm::vec3(frame.fog.density, frame.fog.start, frame.fog.end));
    const glm::mat4 shadowMatrix = shadow_->samplingMatrix();
    p.Set("uShadowMatrix", shadowMatrix);
    p.Set("uNormalBias", kNormalBias);
    // The 3x3 part drops the translation, because this scales a normal, which is a direction and
    // not a point.
    p.Set("uShadowNormalOffset", glm::mat3(shadowMatrix) * kNormalBias);
    p.Set("uShadowMap", 1);
}

void GlBackend::Draw(const engine::DrawItem& item, const GlProgram& p) {
    const Material& m = *item.material;
    const Texture2D* tex = item.texture ? item.texture : m.mainTexture().get();
    glActiveTexture(GL_TEXTURE0);
    textures_.Bind(tex ? *tex : *Texture2D::whiteTexture(), &stats_);
    p.Set("uModel", item.model);
    p.Set("uColor", Vec(m.HasProperty("_Color") ? m.color() * item.tint : item.tint));
    p.Set("uMainST", glm::vec4(m.mainTextureScale, m.mainTextureOffset));
    p.Set("uParticle", item.params);
    // A receiving item whose material has _ShadowStrength 0.6 gets 0.6, a receiving Lit one gets
    // 1, and an item that does not receive, or a view without shadows, gets 0.
    float strength = shadowsThisView_ && item.receiveShadows ? m.GetFloat("_ShadowStrength") : 0.0f;
    if (m.shader() == ShaderKind::Lit && shadowsThisView_ && item.receiveShadows) strength = 1.0f;
    p.Set("uShadowStrength", strength);
    GLsizei count = meshes_.Bind(*item.mesh, stats_);
    if (count == 0) return;
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += count / 3;
}

void GlBackend::DrawItems(const std::vector<engine::DrawItem>& items, const RenderFrame& frame, Pass pass) {
    // Starts empty on each call, since the frame or pass may differ from the last. Items keep
    // their list order, which blending depends on; programs in the order A, A, B, A set the frame
    // uniforms three times.
    const GlProgram* current = nullptr;
    for (const auto& item : items) {
        ShaderKind kind = item.material->shader();
        if (kind == ShaderKind::Skybox) continue;
        GlProgram* p = ProgramFor(kind, pass);
        // A kind whose program failed to build is left out, and the rest of the list is still
        // drawn.
        if (!p) continue;
        if (p != current) {
            p->Use();
            SetFrameUniforms(*p, frame, pass);
            current = p;
        }
        if (pass == Pass::Color) CullsBackFaces(kind) ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        Draw(item, *p);
    }
}

void GlBackend::ShadowPass(const RenderFrame& frame) {
    // Fit comes before the early return because the colour pass reads the map's matrix even when
    // the casters are not drawn again.
    shadow_->Fit(frame.camera.position, frame.sun.direction, GlShadowMap::SizeFor(frame.sun.shadows));
    const uint64_t casters = CasterFingerprint(frame.shadowCasters);
    if (!shadow_->NeedsCasters(casters)) return;
    shadow_->BeginCasterPass(casters);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more on steep slopes, so that surfaces do not
    // shadow themselves through rounding.
    glPolygonOffset(2.0f, 4.0f);
    DrawItems(frame.shadowCasters, frame, Pass::Depth);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlBackend::DrawSky(const RenderFrame& frame) {
    const Material* sky = frame.camera.skybox;
    if (!sky_ || !sky) return;
    // Dropping the camera's position keeps the sky from shifting as the camera moves.
    glm::mat4 rotationOnly = glm::mat4(glm::mat3(frame.camera.view));
    sky_->Use();
    sky_->Set("uInvViewProj", glm::inverse(frame.camera.projection * rotationOnly));
    auto tex = sky->mainTexture();
    sky_->Set("uHasTexture", tex ? 1 : 0);
    sky_->Set("uMainTex", 0);
    if (tex) {
        glActiveTexture(GL_TEXTURE0);
        textures_.Bind(*tex, &stats_);
    }
    sky_->Set("uTopColor", Vec(sky->GetColor("_TopColor")));
    sky_->Set("uHorizonColor", Vec(sky->GetColor("_HorizonColor")));
    sky_->Set("uBottomColor", Vec(sky->GetColor("_BottomColor")));
    sky_->Set("uStars", sky->GetFloat("_Stars"));
    sky_->Set("uSunSize", frame.sun.present ? sky->GetFloat("_SunSize") : 0.0f);
    sky_->Set("uSunDir", frame.sun.direction);
    sky_->Set("uSunLight", SunLight(frame.sun));
    // The sky neither tests nor writes depth, so everything drawn later lands in front of it.
    // DrawView turns the depth test on again afterwards.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

void GlBackend::Clear(const RenderFrame& frame) {
    const auto& cam = frame.camera;
    Color bg = cam.background;
    glClearColor(bg.r, bg.g, bg.b, 1);
    // glClear leaves the depth buffer alone while depth writes are masked off.
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            // The colour is cleared as well, so the background shows when there is no skybox
            // material or its program failed.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawSky(frame);
            break;
        case CameraClearFlags::SolidColor: glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
}

void GlBackend::DrawView(const RenderFrame& frame) {
    const auto& r = frame.camera.pixelRect;
    glm::ivec2 size(static_cast<int>(r.width), static_cast<int>(r.height));
    if (size.x <= 0 || size.y <= 0) return;
    // Both fields must be set before any colour draw: ProgramFor picks programs by variant_ and
    // Draw reads shadowsThisView_.
    shadowsThisView_ = CastsShadows(frame);
    variant_ = {shadowsThisView_, frame.fog.enabled ? std::optional(frame.fog.mode) : std::nullopt};
    // Comes before the view's framebuffer and viewport are bound, because the casters are drawn
    // into the shadow map and the colour pass samples the result.
    if (shadowsThisView_) ShadowPass(frame);

    bool effects = frame.effects.any() && post_->Ready();
    if (effects) {
        post_->BeginScene(size);
        glDisable(GL_SCISSOR_TEST);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, keptClip_ ? kept_.framebuffer() : 0);
        glViewport(static_cast<GLint>(r.x), static_cast<GLint>(r.y), size.x, size.y);
        glEnable(GL_SCISSOR_TEST);  // clears stay inside the camera's rectangle (and the kept picture's clip)
        const glm::ivec2 origin(static_cast<GLint>(r.x), static_cast<GLint>(r.y));
        // A camera rectangle from (100, 0) to (300, 100) with a clip from (150, 20) to (400, 80)
        // leaves a scissor box at (150, 20) of 150x60.
        const PixelBox s = PixelBox{origin, origin + size}.Intersect(keptClip_.value_or(PixelBox{origin, origin + size}));
        glScissor(s.min.x, s.min.y, s.size().x, s.size().y);
    }
    Clear(frame);
    // Unit 1 is the one uShadowMap names; unit 0 stays free for each item's own texture.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_->depthTexture());
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // the scene winds front faces clockwise as seen by the camera
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawItems(frame.opaque, frame, Pass::Color);

    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage: 0.5 drawn over an opaque 1 stays
    // 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended items are still hidden by opaque ones but do not hide each other; opaque items must
    // therefore be drawn first.
    glDepthMask(GL_FALSE);
    DrawItems(frame.transparent, frame, Pass::Color);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);

    if (effects) post_->Finish(frame, stats_);
}

void GlBackend::EndFrame() {
    // Must come before the interface is drawn into the window, which the copy would otherwise
    // cover.
    if (keptClip_) kept_.CopyToWindow();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, target_.x, target_.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    meshes_.Collect();
    textures_.Collect();
}

}  // namespace engine
