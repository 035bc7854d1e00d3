/*
 * Turns libgit2's last error into a BackupFailed failure, with empty text when there is no
 * message.
 */
#include "backup/GitLibrary.h"

#include <QString>

namespace vorendel::backup {

Failure gitFailure()
{
    const git_error *error = git_error_last();
    return peerFailure(Problem::BackupFailed,
                       error && error->message ? QString::fromUtf8(error->message).trimmed() : QString());
}

}  // namespace vorendel::backup
