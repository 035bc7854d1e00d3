#include "sets/SetPasswords.h"

#include "sets/SetFolders.h"

namespace vorendel::sets {
namespace fs = std::filesystem;
using credentials::SetPasswordKey;

Status MoveSetPassword(const credentials::CredentialStore &store, const fs::path &programFolder, const QString &oldName,
                       const QString &newName)
{
    return store.move(SetPasswordKey(SetFolderPath(programFolder, oldName)),
                      SetPasswordKey(SetFolderPath(programFolder, newName)));
}

Status RemoveSetPassword(const credentials::CredentialStore &store, const fs::path &programFolder, const QString &name)
{
    return store.remove(SetPasswordKey(SetFolderPath(programFolder, name)));
}

}  // namespace vorendel::sets
