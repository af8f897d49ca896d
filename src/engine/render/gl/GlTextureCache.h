#pragma once
// GL textures for Texture2D objects: uploaded when first used and again only after Apply, then
// only the rows that Apply made visible when the copy held is of the version just before.
// Textures are tracked by their shared ownership, so keep them in std::shared_ptr.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/render/RenderStats.h"
#include "engine/render/Texture2D.h"
#include "engine/render/UploadTracker.h"

namespace engine {

class GlTextureCache {
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The GL name of the texture, bound to GL_TEXTURE_2D of the active unit.
    GLuint Bind(const Texture2D& texture, RenderStats* stats = nullptr);
    // Frees the GL textures of Texture2D objects that no longer exist.
    void Collect();
    // Forgets the GL names without deleting them (their context is gone or not current).
    void Abandon() { entries_.clear(); }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        UploadTracker held;
        GLuint id = 0;
        FilterMode filter = FilterMode::Bilinear;
        TextureWrapMode wrap = TextureWrapMode::Repeat;
    };
    static void ApplySampling(const Texture2D& t);
    // The whole texture, or only `rows` onto the copy of the version just before.
    static void Upload(const Texture2D& t, std::optional<Texture2D::Rows> rows);
    std::unordered_map<const Texture2D*, Entry> entries_;
};

}  // namespace engine
