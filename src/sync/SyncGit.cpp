#include "sync/SyncGit.h"

#include <git2.h>

namespace vorendel::sync {

Failure syncGitFailure()
{
    const git_error *error = git_error_last();
    return peerFailure(Problem::SyncFailed,
                       error && error->message ? QString::fromUtf8(error->message).trimmed() : QString());
}

}  // namespace vorendel::sync
