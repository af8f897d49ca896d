/*
 * Takes an exclusive flock on a file in the folder and keeps its descriptor open for the object's
 * lifetime. The constructor ends in one of three states: held, refused because the lock is already
 * taken, or not held with a warning when opening or locking failed for another reason. The file's
 * content serves only the refusal message.
 */
#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {
constexpr const char* kLockName = "blockworld.lock";

// The holder writes its process id into the file; a refused game names it.
std::string HolderOf(int fd) {
    char text[32] = {};
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return "";
    std::string pid(text, static_cast<size_t>(n));
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    // Content that is not purely digits is dropped, so the message then names no process.
    return pid.find_first_not_of("0123456789") == std::string::npos ? pid : "";
}

// Only a hint for the refusal message: the lock holds without it.
void WriteHolder(int fd) {
    std::string pid = std::to_string(getpid()) + "\n";
    // Emptied first, or writing 42 over 12345 would leave digits of the longer id behind.
    if (ftruncate(fd, 0) != 0) return;
    [[maybe_unused]] ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
}
}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& dir) {
    const std::string path = (dir / kLockName).string();
    // Without close-on-exec, a program started by the game would inherit the descriptor and could
    // keep the lock after the game ended.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    bool writable = fd >= 0;
    if (!writable) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);  // a read-only folder
    auto unlocked = [&](int error) {
        warning_ = "no lock could be taken on the data folder " + dir.string() + " (" + std::strerror(error) +
                   "); another game on it would not be noticed";
    };
    if (fd < 0) {
        unlocked(errno);
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, since reading the holder may change errno.
        int error = errno;
        if (error == EWOULDBLOCK) {
            std::string holder = HolderOf(fd);
            refusal_ = "another game is running on the data folder " + dir.string() +
                       (holder.empty() ? "" : " (process " + holder + ")") + "; close it first";
        } else {
            unlocked(error);
        }
        close(fd);
        return;
    }
    if (writable) WriteHolder(fd);
    fd_ = fd;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
}

}  // namespace engine
