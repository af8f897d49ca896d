#pragma once
// A font face rasterised with FreeType into one glyph atlas texture shared by every text.
// The default font is the system's CJK sans-serif font found through fontconfig.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

namespace engine::ui {

class Font : public Object {
public:
    struct Glyph {
        float advance = 0;         // pen movement in pixels
        glm::vec2 offset{0};       // bitmap's lower-left corner from the pen on the baseline
        glm::vec2 size{0};         // bitmap size in pixels
        Rect uv;                   // the bitmap in the atlas
    };
    struct Location {
        std::filesystem::path file;
        int faceIndex = 0;
    };

    // The built-in font: fontconfig's match for "sans-serif:lang=zh-cn"; nullptr (logged once)
    // when no font can be loaded.
    static const std::shared_ptr<Font>& Default();
    // fontconfig's best match for a pattern such as "sans-serif:lang=zh-cn".
    static std::optional<Location> FindSystemFont(const std::string& pattern);
    static std::shared_ptr<Font> FromFile(const std::filesystem::path& file, int faceIndex = 0, int atlasSize = 1024);

    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& familyName() const;
    // False when the face has no glyph of its own for the character (it would draw a box).
    bool HasCharacter(char32_t c) const;
    // The glyph at a pixel size, rasterised on first use. A full atlas doubles (up to 2048
    // texels square); nullptr when even that is full.
    const Glyph* GetGlyph(char32_t c, int pixelSize);
    float Ascender(int pixelSize);
    float LineHeight(int pixelSize);

    const std::shared_ptr<Texture2D>& atlas() const;
    // The centre of an opaque white block of the atlas, for untextured drawing.
    glm::vec2 whiteUv() const;
    // Copies newly rasterised glyphs into the atlas texture. After an overflow the atlas then
    // starts empty, so that the next frame rasterises only what it draws.
    void Flush();
    // Flushes every font that is still alive.
    static void FlushAll();
    // Counts the times the atlas grew or started empty; glyph coordinates of an earlier count are void.
    int generation() const;
    // The sum of every live font's generation: a change means texture coordinates moved.
    static int AtlasChanges();

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::ui
