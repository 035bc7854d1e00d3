#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

namespace vorendel::text {

// A folder opened for its listing (opendir, fdopendir), closed when it goes.
struct FolderCloser {
    void operator()(DIR *folder) const { ::closedir(folder); }
};
using OpenFolder = std::unique_ptr<DIR, FolderCloser>;

// Whether a listed name is of that kind (DT_REG, DT_DIR) as opening it would
// find it: the kind the listing gives, or, for a link or where the listing
// gives none, the kind of what it leads to.
inline bool isListedAs(DIR *folder, const dirent &entry, unsigned char kind)
{
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return entry.d_type == kind;
    struct stat status {};
    return ::fstatat(::dirfd(folder), entry.d_name, &status, 0) == 0 && IFTODT(status.st_mode) == kind;
}

}  // namespace vorendel::text
