/*
 * Turns one mkdir into a Status; a missing parent folder fails.
 */
#include "PrivateFolder.h"

#include <cerrno>
#include <sys/stat.h>

namespace vorendel::text {

Status makePrivateFolder(const std::filesystem::path &folder)
{
    // Mode given at creation, so no moment stands open to others.
    if (::mkdir(folder.c_str(), 0700) != 0)
        return systemFailure(folder, errno);
    return Status::success();
}

}  // namespace vorendel::text
