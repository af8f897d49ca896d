#pragma once
// Holds a data folder for this process. Two games on one folder would each keep a store open
// on the same settings file, and the second one's saves would be lost behind the first's, so
// a second game is refused at start while another holds the folder.
#include <filesystem>
#include <string>

namespace engine {

class DataFolderLock {
public:
    // Takes "blockworld.lock" in the folder. When another process holds it, the lock is empty
    // and `refusal()` says so. A folder where no lock file can be made (read-only) is not
    // refused: nothing can be saved there anyway; `warning()` says why.
    explicit DataFolderLock(const std::filesystem::path& dir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::string& refusal() const { return refusal_; }
    const std::string& warning() const { return warning_; }

private:
    int fd_ = -1;
    std::string refusal_;
    std::string warning_;
};

}  // namespace engine
