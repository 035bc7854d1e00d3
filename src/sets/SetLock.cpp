#include "sets/SetLock.h"

#include "text/TextFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorendel::sets {
namespace fs = std::filesystem;

namespace {

// Another copy may remove the file between our open and our lock (it lets go
// at its end that way); a few tries always find a file that stays.
constexpr int Attempts = 8;

// A FIFO or the like in the lock's place is refused, never locked or
// removed at the end.
Result<text::OpenFile> openLockFile(const fs::path &path)
{
    Result<text::OpenFile> fd = text::openRegularFile(path, O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
    if (fd || fd.problem() != Problem::System ||
        (fd.failure().systemError != EACCES && fd.failure().systemError != EROFS))
        return fd;
    // A folder that cannot be written: a lock file left there can still be locked.
    return text::openRegularFile(path, O_RDONLY | O_NOFOLLOW);
}

// True when the descriptor is still the file of that name, not one removed since.
bool stillNamed(int fd, const fs::path &path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

SetLock::~SetLock()
{
    release();
}

SetLock::SetLock(SetLock &&other) noexcept : m_fd(other.m_fd), m_path(std::move(other.m_path))
{
    other.m_fd = -1;
}

SetLock &SetLock::operator=(SetLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

Result<SetLock> SetLock::take(const fs::path &setFolder)
{
    const fs::path path = setFolder / SetLockFileName;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        Result<text::OpenFile> opened = openLockFile(path);
        if (!opened)
            return opened.failure();
        const int fd = std::move(opened).value().release();
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return fileFailure(Problem::SetInUse, path, error);
            return systemFailure(path, error);
        }
        if (stillNamed(fd, path))
            return SetLock(fd, path);
        ::close(fd);
    }
    return systemFailure(path, EAGAIN);
}

void SetLock::release()
{
    if (m_fd < 0)
        return;
    ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
}

}  // namespace vorendel::sets
