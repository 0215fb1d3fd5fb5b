/*
 * Lets one process at a time hold a data folder, through a lock on a file in it. The lock lives as
 * long as the returned object; an attempt without one carries a message instead.
 */
#include "platform/fs/DataFolderLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform {

DataFolderLock::Attempt DataFolderLock::Acquire(const std::filesystem::path& folder) {
    Attempt attempt;
    const std::filesystem::path file = folder / kFileName;
    // An flock lock belongs to the open file, so a child process inheriting the descriptor could
    // keep it after the game ends; O_CLOEXEC prevents that across exec.
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        attempt.message = "no lock on " + folder.string() + " (" + std::strerror(errno) + ")";
        return attempt;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as pread and close may change errno.
        const int error = errno;
        // The holder wrote its process id in the file.
        char holder[32] = {};
        const ssize_t got = pread(fd, holder, sizeof holder - 1, 0);
        close(fd);
        if (error == EWOULDBLOCK) {
            attempt.heldElsewhere = true;
            std::string pid = got > 0 ? std::string(holder, static_cast<std::size_t>(got)) : std::string();
            while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
            attempt.message = "another copy of the game is running on the data folder " + folder.string() +
                              (pid.empty() ? std::string() : " (process " + pid + ")");
        } else {
            attempt.message = "no lock on " + folder.string() + " (" + std::strerror(error) + ")";
        }
        return attempt;
    }
    // The note only names the holder in a second copy's message; the lock holds without it.
    const std::string pid = std::to_string(getpid()) + "\n";
    // Emptied first, or a shorter id would leave digits of the previous one behind.
    const bool noted = ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    (void)noted;
    attempt.lock.reset(new DataFolderLock(fd));
    attempt.message = "holding " + file.string();
    return attempt;
}

// Closing releases the lock; the file itself stays.
DataFolderLock::~DataFolderLock() {
    if (mFd >= 0) close(mFd);
}

}  // namespace platform
