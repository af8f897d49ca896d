#pragma once
// Draws frames with OpenGL 3.3 core or ES 3.0 into the current context's window: the sky,
// the sun's shadow map, opaque then blended draws, then the enabled post effects.
#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlKeptPicture.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/render/gl/GlPostEffects.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlShadowMap.h"
#include "engine/render/gl/GlTextureCache.h"

namespace engine {

class GlBackend : public RenderBackend {
public:
    // Needs a current GL context (Window::Open makes one).
    GlBackend();
    ~GlBackend() override;

    void BeginFrame(glm::ivec2 targetSize) override;
    void DrawView(const RenderFrame& frame) override;
    // Leaves framebuffer 0 bound with the whole target as viewport, no depth test, no
    // blending and no face culling, ready for the interface.
    void EndFrame() override;
    bool drawsPixels() const override { return true; }
    bool keepsPicture() const override { return true; }
    void BeginFrameInKeptPicture(glm::ivec2 targetSize, std::optional<PixelBox> clip) override;

private:
    enum class Pass { Color, Depth };
    // What of a view is compiled into the scene shaders rather than branched on.
    struct ViewVariant {
        bool shadows = false;  // the view has a shadow map
        std::optional<FogMode> fog;
        auto operator<=>(const ViewVariant&) const = default;
    };
    GlProgram* ProgramFor(ShaderKind kind, Pass pass);
    void SetFrameUniforms(const GlProgram& p, const RenderFrame& frame, Pass pass) const;
    void DrawItems(const std::vector<DrawItem>& items, const RenderFrame& frame, Pass pass);
    void Draw(const engine::DrawItem& item, const GlProgram& p);
    void DrawSky(const RenderFrame& frame);
    void Clear(const RenderFrame& frame);
    bool CastsShadows(const RenderFrame& frame) const;
    void ShadowPass(const RenderFrame& frame);

    GlMeshCache meshes_;
    GlTextureCache textures_;
    std::unique_ptr<GlShadowMap> shadow_;
    std::unique_ptr<GlPostEffects> post_;
    std::unique_ptr<GlProgram> sky_;
    GlKeptPicture kept_;
    std::optional<PixelBox> keptClip_;  // set while this frame draws into the kept picture
    std::map<std::tuple<ShaderKind, Pass, ViewVariant>, std::unique_ptr<GlProgram>> programs_;
    GLuint emptyVao_ = 0;
    glm::ivec2 target_{0};
    bool shadowsThisView_ = false;
    ViewVariant variant_;
};

}  // namespace engine
