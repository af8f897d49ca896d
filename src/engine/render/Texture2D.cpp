/*
 * Keeps a texture's pixels in memory and records which rows were written, so that a backend can
 * send just those to the GPU. Writers change the pixels and widen one touched range; Apply then
 * turns that range into the published change and takes a new version. A backend that holds the
 * version just before can ask for the rows, and any other takes the whole texture. Pictures are
 * flipped on the way in and out, because their rows start at the top.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>

#include "engine/platform/Debug.h"
#include "engine/platform/Resources.h"

namespace engine {

Texture2D::Texture2D(int width, int height, Color32 fill) { Reinitialize(width, height, fill); }

// Sizes below 1 become 1, so there is at least one pixel and the clamping in Index has a valid
// range.
void Texture2D::Reinitialize(int width, int height, Color32 fill) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill);
    resized_ = true;
    Apply();
}

void Texture2D::Apply() {
    // The old version must be saved before it is replaced, as the published rows are right just
    // for a holder of that version. An Apply with no writes still takes a new version, with a
    // range of zero rows.
    changedFrom_ = version_;
    changed_ = resized_ ? std::nullopt : std::optional<Rows>(touched_);
    version_ = NextContentVersion();
    touched_ = {};
    resized_ = false;
}

std::optional<Texture2D::Rows> Texture2D::RowsChangedSince(uint64_t heldVersion) const {
    return heldVersion == changedFrom_ ? changed_ : std::nullopt;
}

void Texture2D::Touch(int first, int count) {
    if (count <= 0) return;
    if (touched_.count == 0) {
        touched_ = {first, count};
        return;
    }
    // One range covers all writes, gaps included: row 2 followed by rows 5 and 6 becomes first 2,
    // count 5, so rows 3 and 4 are sent too.
    int end = std::max(touched_.first + touched_.count, first + count);
    touched_.first = std::min(touched_.first, first);
    touched_.count = end - touched_.first;
}

std::shared_ptr<Texture2D> Texture2D::FromPicture(const Picture& image) {
    if (image.empty()) return nullptr;
    auto tex = std::make_shared<Texture2D>(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        // Row 0 here is the picture's last row: with height 4, y = 0 reads source row 3. No Touch
        // is needed, since the texture has not left this function and nobody holds an older copy.
        const uint8_t* row = &image.pixels[static_cast<size_t>(image.height - 1 - y) * static_cast<size_t>(image.width) * 4];
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * 4;
            tex->pixels_[tex->Index(x, y)] = Color32{p[0], p[1], p[2], p[3]};
        }
    }
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& resourcePath) {
    auto bytes = Resources::LoadBytes(resourcePath, {".png", ".jpg", ".tga", ".bmp"});
    if (!bytes) {
        Debug::LogError("Texture not found: " + resourcePath);
        return nullptr;
    }
    auto image = DecodePicture(*bytes);
    if (!image) {
        Debug::LogError("Texture is not a readable picture: " + resourcePath);
        return nullptr;
    }
    auto tex = FromPicture(*image);
    tex->name = resourcePath;
    return tex;
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    // Built on the first call and shared by all callers afterwards.
    static const auto white = [] {
        auto t = std::make_shared<Texture2D>(1, 1);
        t->name = "white";
        return t;
    }();
    return white;
}

// In a texture 4 pixels wide and at least 3 high, (1, 2) gives 9, and (-3, 2) is clamped to (0, 2)
// and gives 8.
size_t Texture2D::Index(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
}

Color Texture2D::GetPixel(int x, int y) const { return Color::FromColor32(GetPixel32(x, y)); }

Color32 Texture2D::GetPixel32(int x, int y) const { return pixels_[Index(x, y)]; }

void Texture2D::SetPixel(int x, int y, const Color& c) {
    // Checked here because Index would clamp the position and paint an edge pixel instead.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[Index(x, y)] = c.ToColor32();
    Touch(y, 1);
}

bool Texture2D::SetPixels(const std::vector<Color>& colors) {
    if (colors.size() != pixels_.size()) {
        Debug::LogError("SetPixels needs " + std::to_string(pixels_.size()) + " colours, got " +
                        std::to_string(colors.size()));
        return false;
    }
    std::transform(colors.begin(), colors.end(), pixels_.begin(), [](const Color& c) { return c.ToColor32(); });
    Touch(0, height_);
    return true;
}

bool Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (colors.size() != pixels_.size()) {
        Debug::LogError("SetPixels32 needs " + std::to_string(pixels_.size()) + " colours, got " +
                        std::to_string(colors.size()));
        return false;
    }
    pixels_ = colors;
    Touch(0, height_);
    return true;
}

bool Texture2D::SetPixels32(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> colors) {
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || x + blockWidth > width_ || y + blockHeight > height_) {
        Debug::LogError("SetPixels32: the block " + std::to_string(blockWidth) + "x" + std::to_string(blockHeight) +
                        " at " + std::to_string(x) + "," + std::to_string(y) + " is not inside the texture");
        return false;
    }
    if (colors.size() != static_cast<size_t>(blockWidth) * static_cast<size_t>(blockHeight)) {
        Debug::LogError("SetPixels32 needs " + std::to_string(blockWidth * blockHeight) + " colours for its block, got " +
                        std::to_string(colors.size()));
        return false;
    }
    for (int row = 0; row < blockHeight; ++row)
        std::copy_n(colors.begin() + static_cast<ptrdiff_t>(row) * blockWidth, blockWidth,
                    pixels_.begin() + static_cast<ptrdiff_t>(Index(x, y + row)));
    // A block of zero width writes nothing but could still have a height, which would mark rows as
    // changed; Touch itself ignores a zero height.
    if (blockWidth > 0) Touch(y, blockHeight);
    return true;
}

Picture Texture2D::ToPicture() const {
    Picture img{width_, height_, std::vector<uint8_t>(pixels_.size() * 4)};
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Color32 c = pixels_[Index(x, y)];
            uint8_t* p = &img.pixels[(static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return img;
}

}  // namespace engine
