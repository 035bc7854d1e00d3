#pragma once

#include "backup/RemoteAccess.h"
#include "base/Result.h"

#include <QDateTime>

#include <filesystem>

namespace vorendel::backup {

// Backs up every version of the set: each branch and tag of the set
// repository goes to the same ref of the destination, which keeps every
// version it had. A destination holding a version the set does not have
// (ahead of it, or diverged) is reported with BackupDiverged before
// anything is sent; nothing is ever forced over. A folder destination is
// made as a bare repository on the first backup, when the folder is missing
// or empty and the folder it lies in exists; once the set has been backed
// up, a missing folder is BackupDestinationGone (a USB stick unplugged).
// Done, the backup's time is kept (vorendel.lastBackup). Blocks until the
// destination has answered: run it off the window thread.
//
// Failures: NoHistory (no repository, or one without a version yet),
// BackupDestinationNotSet, BackupDestinationGone and BackupDiverged (the
// destination's URL in `path`), BackupHostKeyUnknown, BackupHostKeyChanged,
// a keyring failure, or BackupFailed with libgit2's words.
Status backUpSet(const std::filesystem::path &setFolder, const BackupPeers &peers, const QDateTime &now);

}  // namespace vorendel::backup
