#pragma once

#include "base/Result.h"

#include <git2.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace vorendel::history {

// libgit2's objects, each freed by its own function when the handle goes.
// The history, the backups and the sync all hold their objects in these.
template <typename T, void (*Free)(T *)>
struct GitFree {
    void operator()(T *object) const { Free(object); }
};
using RepositoryHandle = std::unique_ptr<git_repository, GitFree<git_repository, git_repository_free>>;
using TreeHandle = std::unique_ptr<git_tree, GitFree<git_tree, git_tree_free>>;
using TreeEntryHandle = std::unique_ptr<git_tree_entry, GitFree<git_tree_entry, git_tree_entry_free>>;
using TreeBuilderHandle = std::unique_ptr<git_treebuilder, GitFree<git_treebuilder, git_treebuilder_free>>;
using CommitHandle = std::unique_ptr<git_commit, GitFree<git_commit, git_commit_free>>;
using SignatureHandle = std::unique_ptr<git_signature, GitFree<git_signature, git_signature_free>>;
using IndexHandle = std::unique_ptr<git_index, GitFree<git_index, git_index_free>>;
using ConfigHandle = std::unique_ptr<git_config, GitFree<git_config, git_config_free>>;
using RevwalkHandle = std::unique_ptr<git_revwalk, GitFree<git_revwalk, git_revwalk_free>>;
using BlobHandle = std::unique_ptr<git_blob, GitFree<git_blob, git_blob_free>>;
using ReferenceHandle = std::unique_ptr<git_reference, GitFree<git_reference, git_reference_free>>;
using ReferenceIteratorHandle =
    std::unique_ptr<git_reference_iterator, GitFree<git_reference_iterator, git_reference_iterator_free>>;
using RemoteHandle = std::unique_ptr<git_remote, GitFree<git_remote, git_remote_free>>;
using OdbHandle = std::unique_ptr<git_odb, GitFree<git_odb, git_odb_free>>;
using OdbObjectHandle = std::unique_ptr<git_odb_object, GitFree<git_odb_object, git_odb_object_free>>;
using DiffHandle = std::unique_ptr<git_diff, GitFree<git_diff, git_diff_free>>;

// libgit2 is set up while one lives (it counts its users, so every
// operation holds one of its own).
class GitLibrary {
public:
    GitLibrary() { git_libgit2_init(); }
    ~GitLibrary() { git_libgit2_shutdown(); }
    GitLibrary(const GitLibrary &) = delete;
    GitLibrary &operator=(const GitLibrary &) = delete;
};

// What libgit2 said about its last failure on this thread, as the failure
// of the history at gitFolder: its words, and errno when the system refused.
Failure gitFailure(const std::filesystem::path &gitFolder);

// What libgit2 said of its last failure on this thread, as a failure of a
// peer (a backup's or a sync's remote) with that problem: its words alone.
Failure gitPeerFailure(Problem problem);

// One entry of a tree object as git stores it ("<mode> <name>\0" and the
// 20 bytes of its id), found by scanning the raw bytes for its name.
struct RawTreeEntry {
    std::ptrdiff_t idAt = -1;  // where the entry's id starts, or -1 for no such entry
    bool folder = false;
};
RawTreeEntry rawTreeEntry(const char *tree, std::size_t size, const std::string &name);

}  // namespace vorendel::history
