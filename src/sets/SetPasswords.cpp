#include "sets/SetPasswords.h"

#include "sets/SetFolders.h"
#include "sets/SetName.h"

namespace vorendel::sets {
namespace fs = std::filesystem;
using credentials::setPasswordKey;

namespace {

// Only a name that can be a folder inside the program folder has a stored
// password: any other (the empty name, "..", "../other/diary") would name
// the entry of the program folder itself or of a folder elsewhere.
Status refusedName()
{
    return problemFailure(Problem::SetNameNoFolder);
}

}  // namespace

Status moveSetPassword(const credentials::CredentialStore &store, const fs::path &programFolder, const QString &oldName,
                       const QString &newName)
{
    if (!isUsableSetName(oldName) || !isUsableSetName(newName))
        return refusedName();
    return store.move(setPasswordKey(setFolderPath(programFolder, oldName)),
                      setPasswordKey(setFolderPath(programFolder, newName)));
}

Status removeSetPassword(const credentials::CredentialStore &store, const fs::path &programFolder, const QString &name)
{
    if (!isUsableSetName(name))
        return refusedName();
    return store.remove(setPasswordKey(setFolderPath(programFolder, name)));
}

}  // namespace vorendel::sets
