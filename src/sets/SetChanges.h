#pragma once

#include "base/Result.h"

#include <QString>

#include <filesystem>

namespace vorendel::credentials {
class CredentialStore;
}

namespace vorendel::sets {

// What renaming or deleting a set did to the two things that belong to it
// outside the list: its folder and its stored FTP password.
struct SetChange {
    // The folder's move or deletion. When it failed, nothing was changed:
    // the set keeps its name, its folder and its password.
    Status folder = Status::success();
    // The password's move or removal, tried only once the folder change has
    // been made. When it failed, the folder change stands all the same.
    Status password = Status::success();
};

// Renames a set. Its folder, when it has one, moves to the new name with
// everything in it, and its stored password follows. Refused, with EEXIST
// and the new name's path, when a file or folder of the new name is in the
// program folder already: a folder left there outside the program is
// never merged into or replaced, even for a set that has no folder yet.
// Both refuse, with Problem::SetInUse, a set that another running copy of the
// program has open, and change nothing then.
SetChange renameSet(const std::filesystem::path &programFolder, const QString &oldName, const QString &newName,
                    const credentials::CredentialStore &store);

// Deletes a set: its folder, when it has one, with everything in it, then
// its stored password. A read-only file inside is not forced: the folder is
// left whole and the failure names the file (EACCES). A name that can be no
// folder (the empty entry of the list) has nothing to delete.
SetChange deleteSet(const std::filesystem::path &programFolder, const QString &name,
                    const credentials::CredentialStore &store);

}  // namespace vorendel::sets
