/*
 * Joins a set's lock to the opening of its workspace. A folder that is already there is locked
 * before the opening, a new one right after the opening has made it.
 */
#include "workspace/SetOpening.h"

#include "sets/SetFolders.h"
#include "sets/SetLock.h"

namespace vorendel::workspace {
namespace fs = std::filesystem;
using sets::SetLock;

namespace {

// False only when another copy holds the lock.
bool lockUnlessInUse(const fs::path &setFolder, SetLock &lock, Failure &inUse)
{
    Result<SetLock> taken = SetLock::take(setFolder);
    if (taken) {
        lock = std::move(taken).value();
        return true;
    }
    // Other failures also give true and leave the caller's lock as it was, so true does not mean
    // that a lock is held.
    if (taken.problem() != Problem::SetInUse)
        return true;
    inUse = taken.failure();
    return false;
}

}  // namespace

Result<OpenedSet> openSetForThisCopy(const fs::path &programFolder, const QString &setName, SetLock &lock,
                                     const fs::path &defaultsFolder)
{
    const fs::path setFolder = sets::setFolderPath(programFolder, setName);
    Failure inUse;
    std::error_code error;
    const bool folderThere = fs::is_directory(setFolder, error);
    if (folderThere && !lockUnlessInUse(setFolder, lock, inUse))
        return inUse;
    OpenedSet opened = openSetWorkspace(programFolder, setName, defaultsFolder);
    // folderThere still tells how things stood before the opening. A folder that could not be made
    // is not locked; its problem travels back in opened.
    if (!folderThere && fs::is_directory(opened.SetFolder, error) && !lockUnlessInUse(opened.SetFolder, lock, inUse))
        return inUse;
    return opened;
}

}  // namespace vorendel::workspace
