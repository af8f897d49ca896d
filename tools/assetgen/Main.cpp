// Writes every generated picture and sound below the given assets folder:
//   blockworld_assetgen <assets-dir>
// Files are written through a temporary name and a rename, so concurrent builds and
// running games never read half a file; unchanged files are left alone.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "Pictures.h"
#include "Sounds.h"

namespace {

// Returns an empty vector for a file that can't be opened, so a missing file simply differs from
// any non-empty content.
std::vector<unsigned char> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return in ? std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}) : std::vector<unsigned char>{};
}

bool WriteIfChanged(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    // Equal content returns before anything is touched, which keeps the file's modification time.
    if (ReadAll(path) == bytes) return true;
    std::error_code ec;
    // The error isn't checked here: if the folder is missing, opening the temporary file fails and
    // is reported below.
    std::filesystem::create_directories(path.parent_path(), ec);
    auto temp = path;
    // The process id keeps parallel runs from sharing a temporary file. It lies beside the target
    // because a rename can't cross file systems.
    temp += ".tmp" + std::to_string(getpid());
    {
        // The inner scope closes the stream, and so flushes it, before the rename.
        std::ofstream out(temp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", temp.c_str());
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), ec.message().c_str());
    return !ec;
}

// An empty result from the encoder counts as a failure and leaves any existing file in place.
bool WritePicture(const std::filesystem::path& root, const assetgen::NamedPicture& p) {
    auto bytes = engine::EncodePng(p.second.ToPicture());
    if (bytes.empty()) std::fprintf(stderr, "assetgen: cannot encode %s\n", p.first.c_str());
    return !bytes.empty() && WriteIfChanged(root / (p.first + ".png"), bytes);
}

}  // namespace

// Exits with 2 for wrong usage, 1 if at least one file failed and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: blockworld_assetgen <assets-dir>\n");
        return 2;
    }
    std::filesystem::path root = argv[1];
    std::vector<assetgen::NamedPicture> pictures = {{"textures/atlas", assetgen::BuildAtlas()}};
    for (auto list : {assetgen::ParticlePictures(), assetgen::IconPictures(), assetgen::UiPictures(), assetgen::SkyPictures(),
                      assetgen::AgePictures()})
        pictures.insert(pictures.end(), list.begin(), list.end());
    int failures = 0;
    // A failure is counted but doesn't stop the loop, so one run reports every problem.
    for (const auto& p : pictures) failures += WritePicture(root, p) ? 0 : 1;
    auto sounds = assetgen::AllSounds();
    for (const auto& [path, samples] : sounds)
        failures += WriteIfChanged(root / (path + ".wav"), assetgen::EncodeWav(samples, assetgen::kSampleRate)) ? 0 : 1;
    // The totals count what was generated, including files left unchanged or not written.
    std::printf("assetgen: %zu pictures, %zu sounds in %s\n", pictures.size(), sounds.size(), root.c_str());
    return failures == 0 ? 0 : 1;
}
