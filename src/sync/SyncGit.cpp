/*
 * Reports libgit2's last error as SyncFailed; ask before another libgit2 call replaces it.
 */
#include "sync/SyncGit.h"

#include "history/GitHandles.h"

namespace vorendel::sync {

Failure syncGitFailure()
{
    return history::gitPeerFailure(Problem::SyncFailed);
}

}  // namespace vorendel::sync
