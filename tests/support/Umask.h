#pragma once

#include <sys/stat.h>

namespace vorendel::tests {

// Sets the process's umask for one test and puts back the one before.
class Umask {
public:
    explicit Umask(mode_t mask) : m_before(::umask(mask)) {}
    ~Umask() { ::umask(m_before); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_before;
};

// The permission bits of the file or folder, not following a link.
inline mode_t permissionsOf(const char *path)
{
    struct stat info {};
    return ::lstat(path, &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace vorendel::tests
