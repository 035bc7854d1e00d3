#pragma once

#include "base/Result.h"

#include <git2.h>

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace vorendel::sync {

// A file as one side holds it: its blob, or nothing when it is gone.
using FileVersion = std::optional<git_oid>;
using FileVersions = std::map<std::filesystem::path, FileVersion>;

// The three-way merge of two versions of a set, file by file (an entry is
// a day), against the version both came from. A file changed on one side
// only takes that side; changed on both to the same bytes, it stays; removed
// on one side and changed on the other, the changed text stays and the file
// is named; changed on both to different bytes, it is a conflict: the local
// text stays, the other is the remote version's. Only the diary's own files
// take part.
struct DayMerge {
    FileVersions taken;  // what the local version takes from the remote one
    std::vector<std::filesystem::path> conflicts;
    std::vector<std::filesystem::path> keptAgainstRemoval;
};

// base may be null: two histories with no version in common.
Result<DayMerge> mergeByDay(git_repository *repository, const git_tree *base, const git_tree *local,
                            const git_tree *remote);

// The files that differ between two versions (either may be null: no file
// at all), each with the second's version.
Result<FileVersions> changedFiles(git_repository *repository, const git_tree *from, const git_tree *to);

// The tree of `tree` with the files changed as given (a month folder left
// without files is dropped); only the months concerned are built again.
Result<git_oid> treeWith(git_repository *repository, const git_tree *tree, const FileVersions &files);

// How many of the files are entries, each one a day.
int dayCount(const FileVersions &files);

}  // namespace vorendel::sync
