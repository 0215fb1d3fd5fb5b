#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// One game per data folder: two copies writing one store would each save
// over the other's progress. The lock is an exclusive flock on a file in the
// folder, held while the object lives; the kernel drops it when the process
// ends, however it ends, so a killed game never leaves a stale lock behind.
// Tools that only read the store need no lock (SqlitePreferenceStore's
// read-only open).
class DataFolderLock {
public:
    static constexpr const char* kFileName = "doranik.lock";

    struct Attempt {
        std::unique_ptr<DataFolderLock> lock;  // set when this process holds the folder
        bool heldElsewhere = false;            // another process holds it
        std::string message;                   // what happened, for the log or the player
    };

    // Never blocks. A folder where no lock file can be made (read-only) is
    // not locked: this process cannot write there either.
    static Attempt Acquire(const std::filesystem::path& folder);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : mFd(fd) {}
    int mFd = -1;
};

}  // namespace platform
