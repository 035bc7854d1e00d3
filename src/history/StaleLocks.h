#pragma once

#include "base/Result.h"

#include <filesystem>

namespace vorendel::history {

// git's lock files that a step needs free: a commit HEAD.lock and the lock
// of the branch HEAD names, a write of the index .git/index.lock. A lock that git (or this program)
// left behind when it was killed would stop every later commit. One that is
// older than this program's start and that no process has open (no
// /proc/<pid>/fd leads to it) is such a leftover, and is removed. Any other
// lock is another program's at work: a failure with Problem::HistoryLocked
// and its path, and it stays where it is.
enum class LocksFor { Commit, Index };
Status clearStaleLocks(const std::filesystem::path &gitFolder, LocksFor step);

// The moment this program started, against which a lock's age is judged.
std::filesystem::file_time_type programStart();

}  // namespace vorendel::history
