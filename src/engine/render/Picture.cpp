/*
 * Decodes image bytes to RGBA8 and writes pictures as PNG, using the stb libraries. Reading a file
 * ends in DecodePicture. Writing goes the other way: WritePng encodes the whole picture in memory,
 * checks the target, writes a temporary file beside it and renames that over the target, so every
 * failure before the rename leaves the old file as it was.
 */
#include "engine/render/Picture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

// Static linkage keeps these copies private, whoever else compiles stb.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/platform/Debug.h"
#include "engine/platform/WriteTarget.h"

namespace engine {

std::optional<Picture> DecodePicture(const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so grey or RGB images also
    // arrive as RGBA; channels receives the file's own count and is not used.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    // Copied into the vector so that stb's buffer can be freed at once. The factors are widened
    // first, since the product may not fit an int.
    Picture img{w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4)};
    stbi_image_free(data);
    return img;
}

std::optional<Picture> LoadPictureFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    return DecodePicture(bytes);
}

std::vector<unsigned char> EncodePng(const Picture& image) {
    std::vector<unsigned char> out;
    // The encoder reads width * height * 4 bytes without knowing the vector's size, so a mismatch
    // must stop here: a 2 x 2 picture needs exactly 16.
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return out;
    // Has no captures, so it converts to the plain function pointer stb wants; the output vector
    // travels through context.
    auto append = [](void* context, void* data, int size) {
        auto& bytes = *static_cast<std::vector<unsigned char>*>(context);
        auto* chunk = static_cast<unsigned char*>(data);
        bytes.insert(bytes.end(), chunk, chunk + size);
    };
    // A failed encode may have left part of a file in out, and callers take an empty result as
    // failure.
    if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.pixels.data(), image.width * 4))
        out.clear();
    return out;
}

namespace {
bool WriteAll(int fd, const std::vector<unsigned char>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may accept fewer bytes than asked, so each round goes on from done.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // A signal interrupted the call before it wrote anything; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

bool WritePng(const std::filesystem::path& path, const Picture& image) {
    std::vector<unsigned char> bytes = EncodePng(image);
    if (bytes.empty()) {
        Debug::LogError("PNG not written, the picture has no pixels or the wrong number: " + path.string());
        return false;
    }
    if (std::string problem = WriteTargetProblem(path); !problem.empty()) {
        Debug::LogError("PNG not written to " + path.string() + ": " + problem);
        return false;
    }
    // A new file beside the target, renamed over it once whole. O_EXCL and O_NOFOLLOW: a name
    // someone placed there first (a link, say) is never written through.
    auto temp = path;
    // The process id keeps two processes that write the same target from sharing a temporary file.
    temp += ".tmp" + std::to_string(getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        Debug::LogError("PNG not written to " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    bool written = WriteAll(fd, bytes);
    // Kept now, because close and the calls after it may overwrite errno.
    int error = errno;
    // close comes first in the expression so that it runs even after a failed write; an error it
    // reports counts as a failed write too.
    written = close(fd) == 0 && written;
    // Both names lie in one directory, so the rename replaces the target in one step.
    if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
        if (written) error = errno;
        Debug::LogError("PNG not written to " + path.string() + ": " + std::strerror(error));
        // Without this a failed write would leave its temporary file behind.
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
