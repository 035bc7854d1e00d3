/*
 * Compares versions of a diary as git trees and builds the merged tree. changedFiles turns two
 * trees into a map from path to the second tree's blob; mergeByDay calls it twice from the common
 * base and sorts the remote's changes into those to take, conflicts and kept texts. treeWith then
 * applies such a map to a tree. No branch, index or set folder is changed here: treeWith only
 * writes tree objects into the repository.
 */
#include "sync/MergeByDay.h"

#include "history/DiaryPaths.h"
#include "history/GitHandles.h"
#include "sync/SyncGit.h"

#include <set>
#include <string>

namespace vorendel::sync {
namespace fs = std::filesystem;

namespace {

using history::TreeBuilderHandle;
using history::TreeEntryHandle;
using history::TreeHandle;
using history::DiffHandle;

// Two absent versions count as the same, so a file removed on both sides is no conflict.
bool sameVersion(const FileVersion &a, const FileVersion &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || git_oid_equal(&*a, &*b);
}

// Writes the builder's tree; nothing when it holds no entry.
Result<std::optional<git_oid>> writeBuilt(git_treebuilder *builder)
{
    // An empty month gives no id rather than the id of an empty tree; put then takes the month's
    // entry out of the root.
    if (git_treebuilder_entrycount(builder) == 0)
        return std::optional<git_oid>();
    git_oid id;
    if (git_treebuilder_write(&id, builder) != 0)
        return syncGitFailure();
    return std::optional<git_oid>(id);
}

Result<TreeBuilderHandle> builderOf(git_repository *repository, const git_tree *tree)
{
    // With a null tree the builder starts empty; otherwise it starts with the tree's entries, so
    // names that are not touched carry over.
    git_treebuilder *builder = nullptr;
    if (git_treebuilder_new(&builder, repository, tree) != 0)
        return syncGitFailure();
    return TreeBuilderHandle(builder);
}

Status put(git_treebuilder *builder, const std::string &name, const FileVersion &version, git_filemode_t mode)
{
    // Insert also replaces an entry of the same name. For an absent version the name is looked up
    // first, because removing one that is not there is an error in libgit2, while here it is
    // simply already done.
    if (version) {
        if (git_treebuilder_insert(nullptr, builder, name.c_str(), &*version, mode) != 0)
            return syncGitFailure();
    } else if (git_treebuilder_get(builder, name.c_str()) && git_treebuilder_remove(builder, name.c_str()) != 0) {
        return syncGitFailure();
    }
    return Status::success();
}

}  // namespace

Result<FileVersions> changedFiles(git_repository *repository, const git_tree *from, const git_tree *to)
{
    // No rename detection is run on the diff, so a moved file shows up as one removal and one new
    // file, each under its own path.
    git_diff_options options;
    git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
    git_diff *raw = nullptr;
    if (git_diff_tree_to_tree(&raw, repository, const_cast<git_tree *>(from), const_cast<git_tree *>(to), &options) !=
        0)
        return syncGitFailure();
    const DiffHandle diff(raw);
    FileVersions files;
    const size_t count = git_diff_num_deltas(diff.get());
    for (size_t i = 0; i < count; ++i) {
        const git_diff_delta *delta = git_diff_get_delta(diff.get(), i);
        const fs::path path(delta->status == GIT_DELTA_DELETED ? delta->old_file.path : delta->new_file.path);
        if (!history::isDiaryPath(path))
            continue;
        // A deletion is stored as an empty version rather than left out: a path missing from the
        // map means "not changed".
        files[path] = delta->status == GIT_DELTA_DELETED ? FileVersion() : FileVersion(delta->new_file.id);
    }
    return files;
}

Result<DayMerge> mergeByDay(git_repository *repository, const git_tree *base, const git_tree *local,
                            const git_tree *remote)
{
    // Both maps are taken against the same base. With a null base every diary file of either tree
    // counts as changed, so a day held by both sides with different bytes becomes a conflict.
    Result<FileVersions> ours = changedFiles(repository, base, local);
    if (!ours)
        return ours.failure();
    Result<FileVersions> theirs = changedFiles(repository, base, remote);
    if (!theirs)
        return theirs.failure();
    DayMerge merge;
    // Only the remote's changes are walked. A file changed on the local side alone needs no step,
    // since the result is built on the local tree.
    for (const auto &[path, remoteVersion] : theirs.value()) {
        const auto found = ours.value().find(path);
        if (found == ours.value().end()) {
            merge.taken[path] = remoteVersion;
            continue;
        }
        const FileVersion &localVersion = found->second;
        if (sameVersion(localVersion, remoteVersion))
            continue;
        if (!localVersion) {
            // Removed here, written there: the text is kept.
            merge.taken[path] = remoteVersion;
            merge.keptAgainstRemoval.push_back(path);
        } else if (!remoteVersion) {
            // Nothing is added to taken: the local tree already holds the changed text, and
            // leaving the path out is what keeps it.
            merge.keptAgainstRemoval.push_back(path);
        } else {
            merge.conflicts.push_back(path);
        }
    }
    return merge;
}

Result<git_oid> treeWith(git_repository *repository, const git_tree *tree, const FileVersions &files)
{
    Result<TreeBuilderHandle> root = builderOf(repository, tree);
    if (!root)
        return root.failure();
    // Grouped by folder so that each month's tree is built once: "a/b.txt" goes under "a" as
    // "b.txt". Files without a folder go straight into the root builder. The folder name is used
    // as a single root entry, so paths have at most one folder level.
    std::map<std::string, FileVersions> byMonth;
    for (const auto &[path, version] : files) {
        if (path.has_parent_path())
            byMonth[path.parent_path().generic_string()][path.filename()] = version;
        else if (Status done = put(root.value().get(), path.generic_string(), version, GIT_FILEMODE_BLOB); !done)
            return done.failure();
    }
    for (const auto &[month, days] : byMonth) {
        // Stays null when the root has no such entry or the entry is not a folder; the month is
        // then built from nothing.
        TreeHandle monthTree;
        if (tree) {
            const git_tree_entry *entry = git_tree_entry_byname(tree, month.c_str());
            if (entry && git_tree_entry_type(entry) == GIT_OBJECT_TREE) {
                git_tree *found = nullptr;
                if (git_tree_lookup(&found, repository, git_tree_entry_id(entry)) != 0)
                    return syncGitFailure();
                monthTree.reset(found);
            }
        }
        Result<TreeBuilderHandle> builder = builderOf(repository, monthTree.get());
        if (!builder)
            return builder.failure();
        for (const auto &[day, version] : days)
            if (Status done = put(builder.value().get(), day.string(), version, GIT_FILEMODE_BLOB); !done)
                return done.failure();
        Result<std::optional<git_oid>> written = writeBuilt(builder.value().get());
        if (!written)
            return written.failure();
        if (Status done = put(root.value().get(), month, written.value(), GIT_FILEMODE_TREE); !done)
            return done.failure();
    }
    // Unlike a month, the root is written even when it has no entries left, so the caller gets a
    // tree id whenever the call succeeds.
    git_oid id;
    if (git_treebuilder_write(&id, root.value().get()) != 0)
        return syncGitFailure();
    return id;
}

int dayCount(const FileVersions &files)
{
    // Removed days count too, since the map holds them with an empty version; files directly in
    // the root do not.
    int days = 0;
    for (const auto &entry : files)
        if (entry.first.has_parent_path())
            ++days;
    return days;
}

}  // namespace vorendel::sync
