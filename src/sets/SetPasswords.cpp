#include "sets/SetPasswords.h"

#include "sets/SetFolders.h"
#include "sets/SetName.h"

namespace vorendel::sets {
namespace fs = std::filesystem;
using credentials::SetPasswordKey;

namespace {

// Only a name that can be a folder inside the program folder has a stored
// password: any other (the empty name, "..", "../other/diary") would name
// the entry of the program folder itself or of a folder elsewhere.
Status refusedName()
{
    return problemFailure(Problem::SetNameNoFolder);
}

}  // namespace

Status MoveSetPassword(const credentials::CredentialStore &store, const fs::path &programFolder, const QString &oldName,
                       const QString &newName)
{
    if (!IsUsableSetName(oldName) || !IsUsableSetName(newName))
        return refusedName();
    return store.move(SetPasswordKey(SetFolderPath(programFolder, oldName)),
                      SetPasswordKey(SetFolderPath(programFolder, newName)));
}

Status RemoveSetPassword(const credentials::CredentialStore &store, const fs::path &programFolder, const QString &name)
{
    if (!IsUsableSetName(name))
        return refusedName();
    return store.remove(SetPasswordKey(SetFolderPath(programFolder, name)));
}

}  // namespace vorendel::sets
