#pragma once

#include "base/Result.h"
#include "workspace/Workspace.h"

#include <QString>

#include <filesystem>

namespace vorendel::sets {
class SetLock;
}

namespace vorendel::workspace {

// Opens the set for this copy of the program: its lock, then its workspace
// as openSetWorkspace opens it. While another running copy has the set open
// this fails with Problem::SetInUse and touches nothing in the folder, so two
// copies never write over each other's entries and settings. The lock is
// taken before anything in the folder is read or written; a set whose folder
// is still to be made is locked as soon as the folder is there.
//
// When the lock cannot be had for another reason (a folder that cannot be
// written, a file system without locks), the set opens all the same: the
// person keeps the use of the diary, and a copy that cannot write there
// cannot write over anything either.
Result<OpenedSet> openSetForThisCopy(const std::filesystem::path &programFolder, const QString &setName,
                                     sets::SetLock &lock, const std::filesystem::path &defaultsFolder = {});

}  // namespace vorendel::workspace
