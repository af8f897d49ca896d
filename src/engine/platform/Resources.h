#pragma once
// Resources loaded by path from the assets folder.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Resources {
    // $BLOCKWORLD_ASSETS_DIR, else assets/ beside the program, else the source tree's assets/.
    static std::filesystem::path assetsPath();
    static void setAssetsPath(const std::filesystem::path& path);

    // The file for a resource path ("My/lang"): the path as given, or with one of the
    // extensions. Paths that leave the assets folder are refused.
    static std::optional<std::filesystem::path> Locate(const std::string& path,
                                                       const std::vector<std::string>& extensions);
    static std::optional<std::string> LoadText(const std::string& path);
    static std::optional<std::vector<unsigned char>> LoadBytes(const std::string& path,
                                                               const std::vector<std::string>& extensions);
};

}  // namespace engine
