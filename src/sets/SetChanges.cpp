#include "sets/SetChanges.h"

#include "sets/SetFolders.h"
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

}  // namespace

SetChange RenameSet(const fs::path &programFolder, const QString &oldName, const QString &newName,
                    const credentials::CredentialStore &store)
{
    SetChange change;
    if (!IsUsableSetName(newName)) {
        change.folder = Status::failure(QStringLiteral("このセットの名前はフォルダ名に使えません。"));
        return change;
    }
    const fs::path to = SetFolderPath(programFolder, newName);
    if (somethingIsAt(to)) {
        change.folder = textfile::systemFailure(to, EEXIST);
        return change;
    }
    if (SetFolderExists(programFolder, oldName))
        change.folder = RenameSetFolder(programFolder, oldName, newName);
    // A name that can be no folder was never opened, so nothing is stored under it.
    if (change.folder && IsUsableSetName(oldName))
        change.password = MoveSetPassword(store, programFolder, oldName, newName);
    return change;
}

SetChange DeleteSet(const fs::path &programFolder, const QString &name, const credentials::CredentialStore &store)
{
    SetChange change;
    if (!IsUsableSetName(name))
        return change;
    if (SetFolderExists(programFolder, name))
        change.folder = DeleteSetFolder(programFolder, name);
    if (change.folder)
        change.password = RemoveSetPassword(store, programFolder, name);
    return change;
}

}  // namespace vorendel::sets
