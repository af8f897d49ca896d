#pragma once
// An RGBA8 picture in memory (rows from the top), decoded from and written to files.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, top row first

    bool empty() const { return width <= 0 || height <= 0; }
};

// Decodes PNG, JPEG, BMP or TGA bytes; empty when the bytes are not a picture.
std::optional<Picture> DecodePicture(const std::vector<unsigned char>& bytes);
std::optional<Picture> LoadPictureFile(const std::filesystem::path& path);
// The PNG file bytes of the picture; empty when it has no pixels or the wrong number.
std::vector<unsigned char> EncodePng(const Picture& image);
// Writes through a temporary file and a rename, so a reader never sees half a file.
bool WritePng(const std::filesystem::path& path, const Picture& image);

}  // namespace engine
