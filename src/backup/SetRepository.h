#pragma once

#include "backup/GitLibrary.h"
#include "base/Result.h"

#include <filesystem>

namespace vorendel::backup {

// The set repository: the .git inside the set folder itself, never one of a
// folder around it. NoHistory (the set folder's path) when there is none.
Result<GitPointer<git_repository>> openSetRepository(const std::filesystem::path &setFolder);

// The repository's own config file (.git/config), where a set's backup
// settings are kept.
Result<GitPointer<git_config>> localConfig(git_repository &repository);

}  // namespace vorendel::backup
