/*
 * Judges a path from file system metadata alone, without opening or creating anything.
 */
#include "engine/platform/WriteTarget.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {
const char* KindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}
}  // namespace

std::string WriteTargetProblem(const std::filesystem::path& path) {
    if (path.empty() || !path.has_filename()) return "no file name";
    struct stat st {};
    // `lstat` describes a link itself, where `stat` would report on its target and let it pass as
    // a regular file.
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return "";
        return std::string("it is ") + KindOf(st.st_mode) + ", not a regular file";
    }
    // Only "does not exist" goes on to the folder check; other errors, such as a denied search
    // permission, are reported as they are.
    if (errno != ENOENT) return std::strerror(errno);
    // A bare name such as `shot.png` has no parent, so the current folder is checked.
    std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (stat(folder.c_str(), &st) != 0) return "its folder " + folder.string() + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return folder.string() + " is not a folder";
    return "";
}

}  // namespace engine
