#pragma once

#include "base/Result.h"

#include <git2.h>

#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorendel::history {

// One entry of a repository's index: what git recorded of a file.
struct IndexFileEntry {
    git_index_time ctime;
    git_index_time mtime;
    std::uint32_t ino;
    std::uint32_t mode;
    std::uint32_t uid;
    std::uint32_t gid;
    std::uint32_t fileSize;
    git_oid id;
    int stage;
    std::string path;
};

// A repository's index file (.git/index) read straight from its bytes, in
// the form git and libgit2 write it (versions 2 and 3): its entries in
// their order, the root tree its cache of trees holds when that is whole,
// and the file's time (git takes a file as new as the index for one whose
// change the index may have missed).
struct IndexFile {
    std::vector<IndexFileEntry> entries;
    std::optional<git_oid> cachedRootTree;
    struct timespec modified;
};

// Nullopt for an index that is not there or not in that form (version 4,
// a split index, damaged bytes): libgit2 reads it then.
std::optional<IndexFile> readIndexFile(const std::filesystem::path &gitFolder);

// The repository's index: read straight from its file, or through libgit2
// when it is in another form (without the cache's root tree then).
Result<IndexFile> loadIndex(git_repository *repository, const std::filesystem::path &gitFolder);

}  // namespace vorendel::history
