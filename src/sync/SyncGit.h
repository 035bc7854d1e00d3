#pragma once

#include "base/Result.h"

namespace vorendel::sync {

// What libgit2 said of its last failure on this thread, as a sync's failure.
Failure syncGitFailure();

}  // namespace vorendel::sync
