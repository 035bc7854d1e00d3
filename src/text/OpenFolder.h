#pragma once

#include <dirent.h>

#include <memory>

namespace vorendel::text {

// A folder opened for its listing (opendir, fdopendir), closed when it goes.
struct FolderCloser {
    void operator()(DIR *folder) const { ::closedir(folder); }
};
using OpenFolder = std::unique_ptr<DIR, FolderCloser>;

}  // namespace vorendel::text
