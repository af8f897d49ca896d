/*
 * Turns resource paths into files below one assets folder and reads them whole. `Locate` decides
 * which file a path means, and both loaders go through it before `ReadFile`. The folder is shared
 * state, found on first use and kept until `setAssetsPath` replaces it. A missing or unreadable
 * file comes back as an empty optional, not as an exception.
 */
#include "engine/platform/Resources.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace engine {
namespace {
std::optional<std::filesystem::path> g_assets;

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path FindAssets() {
    // A variable set to an empty string counts as unset.
    if (const char* dir = std::getenv("BLOCKWORLD_ASSETS_DIR"); dir && *dir) return dir;
    auto beside = ExecutableDir() / "assets";
    if (std::filesystem::is_directory(beside)) return beside;
    return BLOCKWORLD_SOURCE_ASSETS;
}

bool Inside(const std::filesystem::path& base, const std::filesystem::path& p) {
    // The comparison works on the normalized text: with base `/a/assets`, the path `../x` becomes
    // `/a/x`, whose relative form `../x` starts with `..` and is refused. An absolute path
    // replaces the base when joined, so it is caught the same way.
    auto rel = p.lexically_normal().lexically_relative(base.lexically_normal());
    return !rel.empty() && *rel.begin() != "..";
}

std::optional<std::vector<unsigned char>> ReadFile(const std::filesystem::path& p) {
    std::error_code ec;
    auto size = std::filesystem::file_size(p, ec);
    std::ifstream in(p, std::ios::binary);
    // On failure `file_size` returns the largest possible value, so this check must come before
    // the buffer is sized from it.
    if (ec || !in) return std::nullopt;
    std::vector<unsigned char> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
}
}  // namespace

std::filesystem::path Resources::assetsPath() {
    if (!g_assets) g_assets = FindAssets();
    return *g_assets;
}

void Resources::setAssetsPath(const std::filesystem::path& path) { g_assets = path; }

std::optional<std::filesystem::path> Resources::Locate(const std::string& path,
                                                       const std::vector<std::string>& extensions) {
    auto base = assetsPath();
    auto candidate = base / path;
    if (!Inside(base, candidate)) return std::nullopt;
    if (std::filesystem::is_regular_file(candidate)) return candidate;
    for (const auto& ext : extensions) {
        // The extension is appended, not swapped: `My/lang` becomes `My/lang.txt`. The first match
        // in list order wins.
        auto withExt = base / (path + ext);
        if (std::filesystem::is_regular_file(withExt)) return withExt;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = Locate(path, {".txt", ".json", ".csv"});
    if (!file) return std::nullopt;
    auto bytes = ReadFile(*file);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<unsigned char>> Resources::LoadBytes(const std::string& path,
                                                               const std::vector<std::string>& extensions) {
    auto file = Locate(path, extensions);
    return file ? ReadFile(*file) : std::nullopt;
}

}  // namespace engine
