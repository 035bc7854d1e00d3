#include "sets/SetChanges.h"

#include "sets/SetFolders.h"
#include "sets/SetLock.h"
#include "sets/SetName.h"
#include "sets/SetPasswords.h"
#include "text/TextFile.h"

#include <cerrno>

namespace vorendel::sets {
namespace fs = std::filesystem;

namespace {

bool somethingIsAt(const fs::path &path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// A set that another running copy has open is neither moved nor deleted
// under it: that copy would go on writing into a folder that is gone. Its
// lock is taken here instead; a folder that cannot be locked for another
// reason (one that cannot be written, a file system without locks) is
// changed as before, as it is opened as before.
Result<SetLock> lockAgainstOtherCopies(const fs::path &folder)
{
    Result<SetLock> lock = SetLock::take(folder);
    if (!lock && lock.problem() != Problem::SetInUse)
        return SetLock();
    return lock;
}

}  // namespace

SetChange renameSet(const fs::path &programFolder, const QString &oldName, const QString &newName,
                    const credentials::CredentialStore &store)
{
    SetChange change;
    if (!isUsableSetName(newName)) {
        change.folder = problemFailure(Problem::SetNameNoFolder);
        return change;
    }
    const fs::path to = setFolderPath(programFolder, newName);
    if (somethingIsAt(to)) {
        change.folder = systemFailure(to, EEXIST);
        return change;
    }
    if (setFolderExists(programFolder, oldName)) {
        Result<SetLock> lock = lockAgainstOtherCopies(setFolderPath(programFolder, oldName));
        if (!lock) {
            change.folder = lock.failure();
            return change;
        }
        // Let go before the move, so the lock file goes and none is left
        // behind in the renamed folder.
        std::move(lock).value().release();
        change.folder = renameSetFolder(programFolder, oldName, newName);
    }
    // A name that can be no folder was never opened, so nothing is stored under it.
    if (change.folder && isUsableSetName(oldName))
        change.password = moveSetPassword(store, programFolder, oldName, newName);
    return change;
}

SetChange deleteSet(const fs::path &programFolder, const QString &name, const credentials::CredentialStore &store)
{
    SetChange change;
    if (!isUsableSetName(name))
        return change;
    if (setFolderExists(programFolder, name)) {
        // Held while the folder goes, and let go of (its file with it) after.
        const Result<SetLock> lock = lockAgainstOtherCopies(setFolderPath(programFolder, name));
        if (!lock) {
            change.folder = lock.failure();
            return change;
        }
        change.folder = deleteSetFolder(programFolder, name);
    }
    if (change.folder)
        change.password = removeSetPassword(store, programFolder, name);
    return change;
}

}  // namespace vorendel::sets
