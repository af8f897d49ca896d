#pragma once
// A runtime RGBA texture. Pixels are kept row by row from the bottom (pixel (0, 0) is the
// lower-left corner, as texture coordinates count); backends upload it again only after Apply.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/render/ContentVersion.h"
#include "engine/render/Picture.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture2D : public Object {
public:
    // A width x height texture of one colour, opaque white unless given.
    Texture2D(int width, int height, Color32 fill = {});

    // From a decoded picture (rows from the top, as files store them).
    static std::shared_ptr<Texture2D> FromPicture(const Picture& image);
    // A picture of the assets folder ("textures/atlas"; ".png" may be left out); empty and
    // logged when it is missing or unreadable.
    static std::shared_ptr<Texture2D> Load(const std::string& resourcePath);
    // One-pixel textures that materials fall back to.
    static const std::shared_ptr<Texture2D>& whiteTexture();

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    int width() const { return width_; }
    int height() const { return height_; }

    // Out-of-range coordinates are clamped to the edge.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // Whole-texture writes; a list of the wrong length is refused (logged).
    bool SetPixels(const std::vector<Color>& colors);
    bool SetPixels32(const std::vector<Color32>& colors);
    // A block of blockWidth x blockHeight pixels with its lower-left corner at (x, y), row by
    // row from the bottom; a block reaching outside or a list of the wrong length is refused (logged).
    bool SetPixels32(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> colors);
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    // Changes the size; the content becomes one colour, opaque white unless given.
    void Reinitialize(int width, int height, Color32 fill = {});
    // Makes pixel changes visible to the backends.
    void Apply();
    uint64_t version() const { return version_; }

    struct Rows {
        int first = 0, count = 0;
    };
    // The rows the last Apply made visible, when a backend holds the version just before it;
    // nothing when it holds another or the size changed (it then takes the whole texture).
    std::optional<Rows> RowsChangedSince(uint64_t heldVersion) const;

    // The content as a top-down picture, e.g. to write it as a PNG.
    Picture ToPicture() const;

private:
    size_t Index(int x, int y) const;
    // Widens the rows written since the last Apply to take in [first, first + count).
    void Touch(int first, int count);
    int width_ = 0, height_ = 0;
    std::vector<Color32> pixels_;
    uint64_t version_ = NextContentVersion();
    // Rows written since the last Apply, and what that Apply made visible.
    Rows touched_;
    bool resized_ = true;
    uint64_t changedFrom_ = 0;
    std::optional<Rows> changed_;
};

}  // namespace engine
