/*
 * Rasterises characters on demand and packs them into an atlas kept in memory, from which changed
 * rows are copied to a texture. GetGlyph looks in the cache first and otherwise has Impl load the
 * character, reserve a spot, grow the atlas if needed and write the bitmap. New glyphs reach the
 * texture only at Flush, so that must run after the frame's glyphs were requested and before they
 * are drawn. When the atlas can grow no further, new glyphs are refused until Flush empties it.
 * Each growth or emptying raises the generation, which tells holders of texture coordinates to
 * fetch them again.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <span>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/platform/Debug.h"

namespace engine::ui {
namespace {

constexpr int kWhiteBlock = 4;  // opaque texels in the corner for untextured quads
constexpr int kPadding = 1;     // empty texels between glyphs, so bilinear sampling does not bleed
// Must stay below 1024, since GlyphKey gives the size 10 bits.
constexpr int kMaxPixelSize = 512;
constexpr int kMaxAtlasSize = 2048;  // the texture size every OpenGL ES 3.0 device takes

// Every font made, so that the frame can flush the atlases of all of them.
std::vector<std::weak_ptr<Font>>& LiveFonts() {
    static std::vector<std::weak_ptr<Font>> fonts;
    return fonts;
}

// The character sits above the low 10 bits that hold the size: 'A' (65) at 16 pixels gives 65 *
// 1024 + 16 = 66576.
uint64_t GlyphKey(char32_t c, int pixelSize) { return (static_cast<uint64_t>(c) << 10) | static_cast<uint64_t>(pixelSize); }

}  // namespace

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string family;
    int atlasSize = 1024;
    // Lets a font created larger than kMaxAtlasSize keep its size: one that starts at 4096 never
    // grows.
    int initialSize = 1024;
    std::vector<Color32> pixels;  // rows from the bottom, as Texture2D keeps them
    std::shared_ptr<Texture2D> texture;
    std::unordered_map<uint64_t, Glyph> glyphs;
    // Kept in texels because Grow has to recompute the coordinates; glyphs without a bitmap, such
    // as a space, have no entry here.
    std::unordered_map<uint64_t, glm::ivec2> origins;  // each bitmap's lower-left texel
    int currentSize = 0;
    // The pen is the next free texel on the current shelf, whose height is that of its tallest
    // bitmap so far.
    int penX = 0, penY = 0, shelfHeight = 0;
    // Rows of `pixels` not yet in the texture, [dirtyFirst, dirtyEnd): a new glyph changes only
    // its own, and copying the whole atlas for it would cost far more.
    int dirtyFirst = 0, dirtyEnd = 0;
    bool overflowed = false;
    int generation = 0;

    ~Impl() {
        // The face belongs to the library and has to be released before it.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // The face has one current size, shared by rasterising and by the metrics, so each of them
    // sets it before reading. A width of 0 means the same as the height.
    void SetSize(int px) {
        if (px == currentSize) return;
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
        currentSize = px;
    }

    // Leaves the texture alone, which lets FromFile call it before there is one and lets Flush
    // keep the drawn glyphs on screen. It also voids every Glyph pointer handed out earlier.
    void Clear() {
        pixels.assign(static_cast<size_t>(atlasSize) * static_cast<size_t>(atlasSize), Color32{255, 255, 255, 0});
        for (int y = 0; y < kWhiteBlock; ++y)
            for (int x = 0; x < kWhiteBlock; ++x) pixels[static_cast<size_t>(y * atlasSize + x)].a = 255;
        glyphs.clear();
        origins.clear();
        // The first shelf starts beside the white block, so no glyph overwrites it.
        penX = kWhiteBlock + kPadding;
        penY = 0;
        shelfHeight = kWhiteBlock;
        MarkDirty(0, atlasSize);
        overflowed = false;
        ++generation;
    }

    // A free spot for a w x h bitmap on the shelves; false when the atlas is full.
    bool Reserve(int w, int h, int& x, int& y) {
        // In a 1024 atlas with the pen at 1000, a 30-texel bitmap would need 1031, so it opens a
        // new shelf above the current one.
        if (penX + w + kPadding > atlasSize) {
            penX = 0;
            penY += shelfHeight + kPadding;
            shelfHeight = 0;
        }
        if (penY + h + kPadding > atlasSize || w + kPadding > atlasSize) return false;
        x = penX;
        y = penY;
        penX += w + kPadding;
        shelfHeight = std::max(shelfHeight, h);
        return true;
    }

    Rect UvOf(glm::ivec2 origin, glm::vec2 size) const {
        float s = static_cast<float>(atlasSize);
        return {static_cast<float>(origin.x) / s, static_cast<float>(origin.y) / s, size.x / s, size.y / s};
    }

    // Doubles the atlas, keeping every glyph where it is; their texture coordinates change.
    bool Grow() {
        if (atlasSize >= std::max(kMaxAtlasSize, initialSize)) return false;
        int old = atlasSize;
        atlasSize *= 2;
        std::vector<Color32> next(static_cast<size_t>(atlasSize) * static_cast<size_t>(atlasSize), Color32{255, 255, 255, 0});
        for (int y = 0; y < old; ++y)
            std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * old, old, next.begin() + static_cast<ptrdiff_t>(y) * atlasSize);
        pixels.swap(next);
        // The entries are updated in place, so Glyph pointers stay good, but coordinates copied
        // from them do not. A glyph at x = 512 moves from 0.5 to 0.25 when 1024 becomes 2048.
        for (auto& [key, origin] : origins) glyphs[key].uv = UvOf(origin, glyphs[key].size);
        texture->Reinitialize(atlasSize, atlasSize);
        MarkDirty(0, atlasSize);
        ++generation;
        return true;
    }

    // FreeType's bitmap rows run from the top; the atlas's from the bottom.
    void Blit(const FT_Bitmap& bm, int x, int y) {
        int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        for (int row = 0; row < h; ++row) {
            const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
            int dy = y + (h - 1 - row);
            // Writes only the coverage into alpha; the colour is already white from Clear or Grow.
            // For a bitmap 3 rows high placed at y = 10, the top row lands in row 12.
            for (int col = 0; col < w; ++col) pixels[static_cast<size_t>(dy * atlasSize + x + col)].a = src[col];
        }
        MarkDirty(y, y + h);
    }

    // Equal bounds mean nothing is dirty. Otherwise the range widens to cover both: [0, 10) and
    // [50, 60) become [0, 60), including the clean rows between.
    void MarkDirty(int first, int end) {
        if (dirtyFirst == dirtyEnd) {
            dirtyFirst = first;
            dirtyEnd = end;
            return;
        }
        dirtyFirst = std::min(dirtyFirst, first);
        dirtyEnd = std::max(dirtyEnd, end);
    }

    // Copies the rows not yet in the texture into it.
    void CopyDirtyRows() {
        if (dirtyFirst == dirtyEnd) return;
        const size_t width = static_cast<size_t>(atlasSize);
        std::span<const Color32> rows(pixels.data() + static_cast<size_t>(dirtyFirst) * width,
                                      static_cast<size_t>(dirtyEnd - dirtyFirst) * width);
        texture->SetPixels32(0, dirtyFirst, atlasSize, dirtyEnd - dirtyFirst, rows);
        texture->Apply();
        dirtyFirst = dirtyEnd = 0;
    }

    const Glyph* Rasterise(char32_t c, int px) {
        SetSize(px);
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) return nullptr;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        Glyph g;
        // FreeType gives the advance in 64ths of a pixel: 640 is 10 pixels.
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        g.size = {static_cast<float>(bm.width), static_cast<float>(bm.rows)};
        // The bitmap's top is measured up from the baseline, so a top of 12 with 15 rows puts the
        // lower edge at -3.
        g.offset = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top) - g.size.y};
        if (bm.width > 0 && bm.rows > 0) {
            int x = 0, y = 0, w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
            // After growing, the second attempt carries on from the same shelves, which are now
            // wider and have more room above.
            if (!Reserve(w, h, x, y) && !(Grow() && Reserve(w, h, x, y))) {
                if (!overflowed) Debug::LogWarning("The glyph atlas is full; it is emptied at the next frame");
                overflowed = true;
                return nullptr;
            }
            Blit(bm, x, y);
            g.uv = UvOf({x, y}, g.size);
            origins[GlyphKey(c, px)] = {x, y};
        }
        // Glyphs without a bitmap are cached as well, for their advance; failed loads are not, and
        // are tried again on the next request.
        return &(glyphs[GlyphKey(c, px)] = g);
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::optional<Font::Location> Font::FindSystemFont(const std::string& pattern) {
    if (!FcInit()) return std::nullopt;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return std::nullopt;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return std::nullopt;
    std::optional<Location> out;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The file name belongs to the match, so it is copied here before the match is destroyed.
        out = Location{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return out;
}

// Returns nullptr after logging when FreeType or the face fails; impl then releases whatever was
// opened. The atlas size is held between 64 and 4096.
std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& file, int faceIndex, int atlasSize) {
    auto impl = std::make_unique<Impl>();
    impl->atlasSize = impl->initialSize = std::clamp(atlasSize, 64, 4096);
    if (FT_Init_FreeType(&impl->library) != 0) {
        Debug::LogError("FreeType could not start");
        return nullptr;
    }
    if (FT_New_Face(impl->library, file.c_str(), faceIndex, &impl->face) != 0) {
        Debug::LogError("The font could not be read: " + file.string());
        return nullptr;
    }
    impl->family = impl->face->family_name ? impl->face->family_name : file.stem().string();
    impl->Clear();
    impl->texture = std::make_shared<Texture2D>(impl->atlasSize, impl->atlasSize);
    impl->texture->name = "glyph atlas";
    impl->texture->wrapMode = TextureWrapMode::Clamp;
    std::shared_ptr<Font> font(new Font(std::move(impl)));
    // Puts the white block into the texture, so untextured quads can be drawn before any glyph is
    // requested.
    font->Flush();
    std::erase_if(LiveFonts(), [](const auto& f) { return f.expired(); });
    LiveFonts().push_back(font);
    return font;
}

const std::shared_ptr<Font>& Font::Default() {
    // Runs once, so a failure is remembered too and later calls return the same null pointer.
    static const std::shared_ptr<Font> font = [] {
        auto where = FindSystemFont("sans-serif:lang=zh-cn");
        if (!where) {
            Debug::LogError("No system font was found; texts are not drawn");
            return std::shared_ptr<Font>();
        }
        auto loaded = FromFile(where->file, where->faceIndex);
        if (loaded) Debug::Log("Interface font: " + loaded->familyName() + " (" + where->file.string() + ")");
        return loaded;
    }();
    return font;
}

const std::string& Font::familyName() const { return impl_->family; }

// Index 0 is the face's missing-glyph entry.
bool Font::HasCharacter(char32_t c) const { return FT_Get_Char_Index(impl_->face, c) != 0; }

// The pointer holds until a Flush that follows an overflow. While overflowed, cached glyphs are
// still returned and new ones give nullptr. Sizes are clamped before the lookup, so 600 and 512
// share one entry.
const Font::Glyph* Font::GetGlyph(char32_t c, int pixelSize) {
    int px = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto it = impl_->glyphs.find(GlyphKey(c, px));
    if (it != impl_->glyphs.end()) return &it->second;
    if (impl_->overflowed) return nullptr;
    return impl_->Rasterise(c, px);
}

float Font::Ascender(int pixelSize) {
    impl_->SetSize(std::clamp(pixelSize, 1, kMaxPixelSize));
    return static_cast<float>(impl_->face->size->metrics.ascender) / 64.0f;
}

float Font::LineHeight(int pixelSize) {
    impl_->SetSize(std::clamp(pixelSize, 1, kMaxPixelSize));
    return static_cast<float>(impl_->face->size->metrics.height) / 64.0f;
}

// Compare for inequality, not for growth: the sum drops when a font dies.
int Font::AtlasChanges() {
    int sum = 0;
    for (const auto& weak : LiveFonts())
        if (auto font = weak.lock()) sum += font->generation();
    return sum;
}

void Font::FlushAll() {
    for (const auto& weak : LiveFonts())
        if (auto font = weak.lock()) font->Flush();
}

int Font::generation() const { return impl_->generation; }

const std::shared_ptr<Texture2D>& Font::atlas() const { return impl_->texture; }

// The centre lies 2 texels in, so bilinear sampling there touches only opaque texels. It depends
// on the atlas size and moves when the atlas grows.
glm::vec2 Font::whiteUv() const { return glm::vec2(kWhiteBlock * 0.5f / static_cast<float>(impl_->atlasSize)); }

void Font::Flush() {
    // The copy has to come first: clearing before it would lose the glyphs rasterised since the
    // last flush.
    impl_->CopyDirtyRows();
    // The texture keeps this frame's glyphs; only the copy in memory starts over.
    if (impl_->overflowed) impl_->Clear();
}

}  // namespace engine::ui
