#pragma once

#include "base/Result.h"
#include "history/GitHandles.h"

#include <filesystem>

namespace vorendel::backup {

// What libgit2 said of its last failure on this thread, as a backup's
// failure.
Failure gitFailure();

// The set repository: the .git inside the set folder itself, never one of a
// folder around it. NoHistory (the set folder's path) when there is none.
Result<history::RepositoryHandle> openSetRepository(const std::filesystem::path &setFolder);

// The repository's own config file (.git/config), where a set's backup
// settings are kept.
Result<history::ConfigHandle> localConfig(git_repository &repository);

}  // namespace vorendel::backup
