#pragma once

#include "backup/RemoteAccess.h"
#include "base/Result.h"

#include <QString>

#include <filesystem>

namespace vorendel::backup {

// Brings a set back from its backup (a backup folder, or an ssh:// or
// https:// remote) into the program folder: clones it as the set folder of
// the name, keeps the source as the set's backup destination, and adds the
// name to SetList.txt as 新規 does. Refused before anything is made: a name
// the set list refuses (its reason), SetExists for a name listed or a
// folder of that name already there, a SetList.txt that cannot be read,
// BackupDestinationGone for a source folder that is not there. A clone that
// fails leaves no folder behind.
Status restoreSet(const QString &source, const std::filesystem::path &programFolder, const QString &name,
                  const BackupPeers &peers);

}  // namespace vorendel::backup
