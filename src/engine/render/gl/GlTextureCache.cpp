/*
 * Maps each Texture2D's address to a GL texture and brings that copy up to date as it is bound.
 * Bind creates the name, asks the entry's tracker whether the pixels are stale, uploads all or
 * some rows, then refreshes the sampling state if required. Collect drops entries whose texture
 * has expired.
 */
#include "engine/render/gl/GlTextureCache.h"

namespace engine {

GlTextureCache::~GlTextureCache() {
    // Needs the owning context current; after Abandon the map is empty and nothing is deleted
    // here.
    for (auto& [key, e] : entries_) glDeleteTextures(1, &e.id);
}

void GlTextureCache::ApplySampling(const Texture2D& t) {
    GLint filter = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = t.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void GlTextureCache::Upload(const Texture2D& t, std::optional<Texture2D::Rows> rows) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const Color32* pixels = t.GetPixels32().data();
    // Respecifies the storage as well, so this path also serves a new GL name.
    if (!rows) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return;
    }
    // A glyph added to an atlas changes a few rows; the GPU copy keeps the others.
    if (rows->count > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows->first, t.width(), rows->count, GL_RGBA, GL_UNSIGNED_BYTE,
                        pixels + static_cast<ptrdiff_t>(rows->first) * t.width());
}

GLuint GlTextureCache::Bind(const Texture2D& texture, RenderStats* stats) {
    auto& e = entries_[&texture];
    if (!e.id) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    std::optional<uint64_t> held = e.held.HeldVersionOf(texture);
    bool upload = e.held.NeedsUpload(texture, texture.version());
    if (upload) {
        Upload(texture, held ? texture.RowsChangedSince(*held) : std::nullopt);
        if (stats) ++stats->textureUploads;
    }
    // A fresh GL texture's default minifying filter expects mipmaps, which are not made here, so
    // the first upload must set the filter. Later filter or wrap changes take effect without an
    // upload.
    if (upload || e.filter != texture.filterMode || e.wrap != texture.wrapMode) {
        ApplySampling(texture);
        e.filter = texture.filterMode;
        e.wrap = texture.wrapMode;
    }
    return e.id;
}

void GlTextureCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.held.expired()) {
            glDeleteTextures(1, &it->second.id);
            // erase returns the next entry, so only the other branch advances.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
