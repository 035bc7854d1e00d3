#pragma once

#include "base/Result.h"
#include "history/IndexFile.h"

#include <git2.h>

#include <filesystem>
#include <vector>

namespace vorendel::history {

// The diary files of the set (DiaryPaths) that differ from the index: changed,
// gone, new (unless ignored), or in conflict; in the order of their paths.
// It is git's own comparison of a file with its index entry: a file whose
// size, times, inode, owner and mode are the ones recorded, and that is not
// newer than the index, is unchanged; one whose size changed has changed;
// any other is hashed and compared. The month folders are scanned on as
// many workers as the process may use, each file looked at from its
// folder, so a set of a hundred years is scanned in a few milliseconds.
Result<std::vector<std::filesystem::path>>
filesDifferingFromIndex(git_repository *repository, const std::filesystem::path &setFolder, const IndexFile &index);

}  // namespace vorendel::history
