#pragma once

#include "base/Result.h"

#include <cerrno>
#include <filesystem>

namespace vorendel::sets {

// The hidden file in a set folder whose lock says that a copy of the program
// has the set open. Only the lock counts, never the file being there: a copy
// that was killed leaves the file behind, and the next copy takes it over.
inline constexpr const char *SetLockFileName = ".vorendel.lock";

// The advisory lock (flock) of one set folder, held for the whole run of the
// copy that opened the set. The kernel lets go of it when the process ends in
// any way, kill -9 and power loss included, so a stale lock never blocks. The
// descriptor is closed on exec: a browser or any other program started while
// the set is open never inherits the lock and cannot keep it past our end.
class SetLock final {
public:
    // Holds nothing.
    SetLock() = default;
    ~SetLock();
    SetLock(SetLock &&other) noexcept;
    SetLock &operator=(SetLock &&other) noexcept;
    SetLock(const SetLock &) = delete;
    SetLock &operator=(const SetLock &) = delete;

    // Takes the lock of the folder, making its lock file when there is none.
    // Fails with Problem::SetInUse while another copy holds it; other
    // failures (a folder that cannot be written, a file system without
    // locks) are the system's.
    static Result<SetLock> take(const std::filesystem::path &setFolder);

    bool held() const { return m_fd >= 0; }

    // Removes the lock file while still holding the lock, then lets go, so
    // no other copy can be left holding a lock on a file that is gone.
    void release();

private:
    SetLock(int fd, std::filesystem::path path) : m_fd(fd), m_path(std::move(path)) {}

    int m_fd = -1;
    std::filesystem::path m_path;
};

}  // namespace vorendel::sets
