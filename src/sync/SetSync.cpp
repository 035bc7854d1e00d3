/*
 * Brings a diary set and its remote into step; syncSet is the entry. It first commits what was
 * changed outside the program, then goes round by round: fetch, merge by day, push. A push turned
 * down because the remote has moved on starts another round, up to MaxPushAttempts. Each round
 * reads HEAD again, since merging moves it, and the rounds share one SyncOutcome that gathers what
 * was written, received, sent and left in conflict.
 */
#include "sync/SetSync.h"

#include "backup/BackupDestination.h"
#include "history/Commits.h"
#include "history/GitHandles.h"
#include "history/StaleLocks.h"
#include "sync/MergeByDay.h"
#include "sync/SyncConflicts.h"
#include "sync/SyncGit.h"
#include "sync/SyncSettings.h"
#include "text/TextFile.h"

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace vorendel::sync {
namespace fs = std::filesystem;

namespace {

using history::CommitHandle;
using history::ReferenceHandle;
using history::RemoteHandle;
using history::RepositoryHandle;
using history::SignatureHandle;
using history::TreeHandle;

// Only for the tests that kill a sync half-way or push from the other
// machine in between: VORENDEL_SYNC_HOLD="<step>:<file>" makes the sync, on
// reaching that step, write the file and wait there until it is removed.
void holdForTest(const char *step)
{
    const char *hold = std::getenv("VORENDEL_SYNC_HOLD");
    if (!hold)
        return;
    const QByteArray value(hold);
    // Split at the first colon, so the file's path may itself contain colons.
    const qsizetype colon = value.indexOf(':');
    if (colon < 0 || value.left(colon) != step)
        return;
    const fs::path mark(value.mid(colon + 1).toStdString());
    if (!text::writeBytes(mark, step))
        return;
    // Until the test removes the file (or kills the sync).
    std::error_code error;
    // At most 1200 waits of 50 ms, that is 60 seconds; after that the sync goes on even if the
    // file is still there.
    for (int waited = 0; waited < 1200 && fs::exists(mark, error); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

Result<SignatureHandle> signatureFor(git_repository *repository)
{
    // git_signature_default fails when the git configuration has no user name or email. The fixed
    // name then stands in, so a sync can commit without any git setup.
    git_signature *signature = nullptr;
    if (git_signature_default(&signature, repository) == 0 ||
        git_signature_now(&signature, "Vorendel", "vorendel@localhost") == 0)
        return SignatureHandle(signature);
    return syncGitFailure();
}

Result<CommitHandle> commitOf(git_repository *repository, const git_oid &id)
{
    git_commit *commit = nullptr;
    if (git_commit_lookup(&commit, repository, &id) != 0)
        return syncGitFailure();
    return CommitHandle(commit);
}

Result<TreeHandle> treeOf(git_commit *commit)
{
    git_tree *tree = nullptr;
    if (git_commit_tree(&tree, commit) != 0)
        return syncGitFailure();
    return TreeHandle(tree);
}

// The set's branch ("refs/heads/main") and the commit it names.
struct Head {
    QByteArray branch;
    git_oid commit;
};

// Gives NoHistory both for a branch without a commit and for a detached HEAD, because the sync
// needs a branch name to fetch and push. Name and id are copied into Head, as the reference is
// freed on return.
Result<Head> headOf(git_repository *repository, const fs::path &setFolder)
{
    git_reference *raw = nullptr;
    const int found = git_repository_head(&raw, repository);
    if (found == GIT_EUNBORNBRANCH || found == GIT_ENOTFOUND)
        return fileFailure(Problem::NoHistory, setFolder);
    if (found != 0)
        return syncGitFailure();
    const ReferenceHandle head(raw);
    if (!git_reference_is_branch(raw) || !git_reference_target(raw))
        return fileFailure(Problem::NoHistory, setFolder);
    return Head{git_reference_name(raw), *git_reference_target(raw)};
}

QByteArray trackingRefOf(const QByteArray &branch)
{
    // The prefix "refs/heads/" has 11 characters and sizeof counts its ending zero as well, hence
    // the minus one: "refs/heads/main" leaves "main", which is put behind the remote's name.
    return "refs/remotes/" + QByteArray(SyncRemoteName) + '/' + branch.mid(qsizetype(sizeof("refs/heads/") - 1));
}

// Reads the list the remote sent when it was connected to, so the fetch must come first. A remote
// without the branch gives an empty value, which is not a failure.
Result<std::optional<git_oid>> advertised(git_remote *remote, const QByteArray &branch)
{
    const git_remote_head **heads = nullptr;
    size_t count = 0;
    if (git_remote_ls(&heads, &count, remote) != 0)
        return syncGitFailure();
    for (size_t i = 0; i < count; ++i)
        if (branch == heads[i]->name)
            return std::optional<git_oid>(heads[i]->oid);
    return std::optional<git_oid>();
}

Result<git_oid> commitTree(git_repository *repository, const git_oid &tree, const QString &message,
                           const std::vector<const git_commit *> &parents)
{
    // The first parent must be the commit HEAD names at this moment, or git_commit_create refuses.
    // On success the current branch moves to the new commit; the index and the files are left to
    // the caller.
    Result<SignatureHandle> signature = signatureFor(repository);
    if (!signature)
        return signature.failure();
    git_tree *rawTree = nullptr;
    if (git_tree_lookup(&rawTree, repository, &tree) != 0)
        return syncGitFailure();
    const TreeHandle held(rawTree);
    const QByteArray text = message.toUtf8();
    git_oid id;
    // "HEAD": moved only from the first parent, so no commit of another is lost.
    if (git_commit_create(&id, repository, "HEAD", signature.value().get(), signature.value().get(), nullptr,
                          text.constData(), rawTree, parents.size(),
                          const_cast<const git_commit **>(parents.data())) != 0)
        return syncGitFailure();
    return id;
}

// The files changed outside the program (another editor, a copy by hand, a
// plain git checkout) as one version of their own, before anything else.
Result<bool> recordExternalChanges(git_repository *repository, const fs::path &setFolder, const QString &message)
{
    Result<std::vector<fs::path>> paths = history::uncommittedPaths(repository, setFolder);
    if (!paths)
        return paths.failure();
    // False means no version was made; the index is not touched either.
    if (paths.value().empty())
        return false;
    Result<Head> head = headOf(repository, setFolder);
    if (!head)
        return head.failure();
    Result<CommitHandle> commit = commitOf(repository, head.value().commit);
    if (!commit)
        return commit.failure();
    Result<TreeHandle> tree = treeOf(commit.value().get());
    if (!tree)
        return tree.failure();
    FileVersions files;
    for (const fs::path &path : paths.value()) {
        Result<history::SavedBytes> bytes = history::savedBytesOf(setFolder / path);
        if (!bytes)
            return bytes.failure();
        // No bytes means the file is gone from the folder, and the empty version makes treeWith
        // remove it.
        if (!bytes.value()) {
            files[path] = std::nullopt;
            continue;
        }
        git_oid blob;
        const QByteArray &saved = *bytes.value();
        // The blob takes the buffer's bytes as they are; no line-ending or other git filter is
        // applied on this way in.
        if (git_blob_create_from_buffer(&blob, repository, saved.constData(), static_cast<size_t>(saved.size())) != 0)
            return syncGitFailure();
        files[path] = blob;
    }
    Result<git_oid> newTree = treeWith(repository, tree.value().get(), files);
    if (!newTree)
        return newTree.failure();
    // If the built tree equals the one of HEAD, no commit is made, so no empty version enters the
    // history. The index is still updated for the listed paths.
    bool changed = !git_oid_equal(&newTree.value(), git_tree_id(tree.value().get()));
    if (changed) {
        Result<git_oid> made = commitTree(repository, newTree.value(), message, {commit.value().get()});
        if (!made)
            return made.failure();
    }
    if (Status index = history::updateIndex(repository, setFolder, paths.value()); !index)
        return index.failure();
    return changed;
}

// The other machine's files, written into the set folder.
Status writeTaken(git_repository *repository, const fs::path &setFolder, const FileVersions &taken)
{
    for (const auto &[path, version] : taken) {
        const fs::path file = setFolder / path;
        std::error_code error;
        if (!version) {
            // remove returns false both for a failure and for a file that was not there; only the
            // first sets the error, so a day already gone is no problem.
            if (!fs::remove(file, error) && error)
                return systemFailure(file, error.value());
            continue;
        }
        git_blob *raw = nullptr;
        if (git_blob_lookup(&raw, repository, &*version) != 0)
            return syncGitFailure();
        const history::BlobHandle blob(raw);
        // A deep copy of the blob's content; rawsize gives the length, so zero bytes in it do not
        // cut it short.
        const QByteArray bytes(static_cast<const char *>(git_blob_rawcontent(raw)),
                               static_cast<qsizetype>(git_blob_rawsize(raw)));
        // A month folder may not exist yet on this machine. One that already exists is not an
        // error.
        fs::create_directories(file.parent_path(), error);
        if (error)
            return systemFailure(file.parent_path(), error.value());
        if (Status written = text::writeBytes(file, bytes); !written)
            return written;
    }
    return Status::success();
}

// The remote's versions merged into the set's branch. Order matters for a
// kill at any moment: the files first (a file newer than HEAD is found and
// recorded next time, and then merges as the same change on both sides),
// then the conflicts' records, then the version that moves the branch, then
// the index.
Status mergeRemote(git_repository *repository, const fs::path &setFolder, const Head &head, const git_oid &remote,
                   const SyncWords &words, SyncOutcome &outcome)
{
    // The local branch already contains the remote's commit, so there is nothing to receive.
    // Equality needs its own test, because git does not count a commit as its own descendant.
    if (git_oid_equal(&head.commit, &remote) || git_graph_descendant_of(repository, &head.commit, &remote) == 1)
        return Status::success();
    Result<CommitHandle> localCommit = commitOf(repository, head.commit);
    if (!localCommit)
        return localCommit.failure();
    Result<CommitHandle> remoteCommit = commitOf(repository, remote);
    if (!remoteCommit)
        return remoteCommit.failure();
    Result<TreeHandle> localTree = treeOf(localCommit.value().get());
    if (!localTree)
        return localTree.failure();
    Result<TreeHandle> remoteTree = treeOf(remoteCommit.value().get());
    if (!remoteTree)
        return remoteTree.failure();
    // Left null when the two histories share no commit (GIT_ENOTFOUND), which mergeByDay accepts.
    // Any other error from the search ends the sync before a file is touched.
    TreeHandle baseTree;
    git_oid base;
    const int based = git_merge_base(&base, repository, &head.commit, &remote);
    if (based == 0) {
        Result<CommitHandle> baseCommit = commitOf(repository, base);
        if (!baseCommit)
            return baseCommit.failure();
        Result<TreeHandle> tree = treeOf(baseCommit.value().get());
        if (!tree)
            return tree.failure();
        baseTree = std::move(tree).value();
    } else if (based != GIT_ENOTFOUND) {
        return syncGitFailure();
    }
    Result<DayMerge> merge =
        mergeByDay(repository, baseTree.get(), localTree.value().get(), remoteTree.value().get());
    if (!merge)
        return merge.failure();
    if (Status written = writeTaken(repository, setFolder, merge.value().taken); !written)
        return written;
    holdForTest("files-written");
    // Recorded with the remote's commit, which is where the other text can be found. The local
    // file on disk is untouched, since a conflict is not in taken.
    for (const fs::path &path : merge.value().conflicts)
        if (Status kept = recordConflict(repository, path, remote); !kept)
            return kept;
    // The local tree plus what is taken from the remote, so local changes and the local side of
    // each conflict stay in it.
    Result<git_oid> tree = treeWith(repository, localTree.value().get(), merge.value().taken);
    if (!tree)
        return tree.failure();
    // Both tests are needed. An equal tree alone does not put the local commits behind the
    // remote's. A remote that does descend from the local commit can still differ in a file that
    // is not a diary file; that is not taken, and a merge commit is made.
    if (git_oid_equal(&tree.value(), git_tree_id(remoteTree.value().get())) &&
        git_graph_descendant_of(repository, &remote, &head.commit) == 1) {
        // Nothing here that the remote lacks: the branch goes forward to it.
        git_reference *moved = nullptr;
        // Moves the branch only if it still names head.commit, the value the merge started from;
        // if something else moved it meanwhile, the call fails instead of dropping that commit.
        if (git_reference_create_matching(&moved, repository, head.branch.constData(), &remote, 1, &head.commit,
                                          "vorendel: sync (fast-forward)") != 0)
            return syncGitFailure();
        git_reference_free(moved);
    } else {
        // Both versions stay the parents of the merge, so each text is in the history.
        Result<git_oid> made =
            commitTree(repository, tree.value(), words.merge, {localCommit.value().get(), remoteCommit.value().get()});
        if (!made)
            return made.failure();
    }
    // This round's paths, for the index alone. outcome.filesWritten runs over all rounds, so a
    // path is added there only if it is not yet listed.
    std::vector<fs::path> changed;
    for (const auto &entry : merge.value().taken) {
        changed.push_back(entry.first);
        if (std::find(outcome.filesWritten.begin(), outcome.filesWritten.end(), entry.first) ==
            outcome.filesWritten.end())
            outcome.filesWritten.push_back(entry.first);
    }
    outcome.daysReceived += dayCount(merge.value().taken);
    for (const fs::path &path : merge.value().keptAgainstRemoval)
        outcome.keptAgainstRemoval.push_back(path);
    return history::updateIndex(repository, setFolder, changed);
}

Failure connectionFailure(const backup::RemoteAccess &access, const QString &url)
{
    // A refusal noted by the access object comes first, as it is more exact than the general git
    // error that follows from it. For a folder remote that no longer exists, the missing folder is
    // reported instead of git's words.
    if (access.refusal())
        return *access.refusal();
    Failure failure = syncGitFailure();
    if (backup::destinationKind(url) == backup::DestinationKind::Folder) {
        std::error_code error;
        if (!fs::exists(fs::path(url.toStdString()), error))
            return fileFailure(Problem::SyncRemoteGone, fs::path(url.toStdString()));
    }
    return failure;
}

// A folder remote that is missing or empty, in a folder that exists, is made
// as a bare repository: the first machine's sync fills it.
Status prepareFolderRemote(const QString &url, const QByteArray &branch)
{
    std::error_code error;
    const fs::path folder(url.toStdString());
    const bool exists = fs::exists(folder, error);
    // Anything already there that is not an empty folder is left as it is; the fetch will find out
    // whether it is a repository. A missing or empty folder goes on to be made.
    if (exists && !(fs::is_directory(folder, error) && fs::is_empty(folder, error)))
        return Status::success();
    // The folder above must exist. Otherwise a drive that is not mounted would get a new, empty
    // remote at its mount path instead of an error.
    if (!fs::is_directory(folder.parent_path(), error))
        return fileFailure(Problem::SyncRemoteGone, folder);
    git_repository *made = nullptr;
    // The last argument, 1, asks for a bare repository: one without a working copy, whose branch
    // can be pushed to.
    if (git_repository_init(&made, folder.c_str(), 1) != 0)
        return syncGitFailure();
    const RepositoryHandle bare(made);
    // A plain `git clone` of it checks out the set's own branch.
    if (git_repository_set_head(bare.get(), branch.constData()) != 0)
        return syncGitFailure();
    return Status::success();
}

// True when the remote's branch has moved on since the fetch. It is a result, not a failure, so
// that syncSet can fetch, merge and try again; other push errors come back as a Failure.
struct PushResult {
    bool rejected = false;
};

Result<PushResult> push(git_remote *remote, const backup::BackupPeers &peers, const QString &url,
                        const QByteArray &branch)
{
    // A connection of its own: the logins tried for the fetch start again.
    backup::RemoteAccess access(url, peers);
    // The same branch name on both sides, such as "refs/heads/main:refs/heads/main". The array
    // below points into this buffer, so it must live until the push is over.
    QByteArray mapping = branch + ':' + branch;  // never "+": nothing is forced over
    char *mappings[] = {mapping.data()};
    const git_strarray mappingArray{mappings, 1};
    git_push_options options = GIT_PUSH_OPTIONS_INIT;
    options.callbacks = access.callbacks();
    if (git_remote_push(remote, &mappingArray, &options) != 0) {
        const git_error *error = git_error_last();
        // Copied at once, because the message belongs to libgit2 and a later call can replace it.
        const QByteArray words = error && error->message ? QByteArray(error->message) : QByteArray();
        // The local transport's words for it, and those of git's own receive-pack.
        if (words.contains("fast-forward") || words.contains("fetch first") || words.contains("non-fastforward") ||
            words.contains("not present locally"))
            return PushResult{true};
        return connectionFailure(access, url);
    }
    // The push call can succeed although the server turned the branch down: that answer comes
    // through the callbacks. Only words that mean "the remote is ahead" lead to another round; any
    // other refusal is reported with the server's own text.
    if (const QByteArray &rejection = access.rejection(); !rejection.isEmpty()) {
        if (rejection.contains("fast-forward") || rejection.contains("fetch first") ||
            rejection.contains("non-fastforward"))
            return PushResult{true};
        return peerFailure(Problem::SyncFailed, QString::fromUtf8(rejection));
    }
    return PushResult{false};
}

}  // namespace

Result<SyncOutcome> syncSet(const fs::path &setFolder, const backup::BackupPeers &peers, const SyncWords &words)
{
    // Declared before every handle in this function, so it is destroyed after all of them.
    const history::GitLibrary git;
    Result<RepositoryHandle> opened = history::openRepository(setFolder);
    if (!opened)
        return opened.failure();
    const RepositoryHandle held = std::move(opened).value();
    git_repository *repository = held.get();
    Result<bool> commits = history::hasCommits(repository);
    if (!commits)
        return commits.failure();
    if (!commits.value())
        return fileFailure(Problem::NoHistory, setFolder);
    const fs::path gitFolder = history::gitFolderPath(setFolder);
    // Both kinds are cleared before the first write, since commits and index updates below would
    // stop at a lock left behind by a killed run.
    if (Status free = history::clearStaleLocks(gitFolder, history::LocksFor::Commit); !free)
        return free.failure();
    if (Status free = history::clearStaleLocks(gitFolder, history::LocksFor::Index); !free)
        return free.failure();

    git_remote *found = nullptr;
    if (git_remote_lookup(&found, repository, SyncRemoteName) != 0)
        return problemFailure(Problem::SyncRemoteNotSet);
    const RemoteHandle remote(found);
    const QString url = QString::fromUtf8(git_remote_url(found));

    SyncOutcome outcome;
    // Must come before any merge: writeTaken overwrites files in the folder, and an outside edit
    // not yet committed would be lost. Once committed, it takes part in the merge as a local
    // change.
    Result<bool> external = recordExternalChanges(repository, setFolder, words.externalChanges);
    if (!external)
        return external.failure();
    outcome.externalChangesRecorded = external.value();

    if (backup::destinationKind(url) == backup::DestinationKind::Folder) {
        // Only the branch name is needed here, for the HEAD of a newly made folder remote. The
        // loop reads the head again for itself.
        Result<Head> head = headOf(repository, setFolder);
        if (!head)
            return head.failure();
        if (Status ready = prepareFolderRemote(url, head.value().branch); !ready)
            return ready.failure();
    }

    for (int attempt = 0; attempt < MaxPushAttempts; ++attempt) {
        Result<Head> head = headOf(repository, setFolder);
        if (!head)
            return head.failure();
        const QByteArray tracking = trackingRefOf(head.value().branch);
        // The "+" lets the fetch overwrite the tracking ref even when the remote's history was
        // replaced. The target is only refs/remotes/..., so the set's own branch is not moved by
        // the fetch.
        QByteArray fetchMapping = '+' + head.value().branch + ':' + tracking;
        char *fetchMappings[] = {fetchMapping.data()};
        const git_strarray fetchArray{fetchMappings, 1};
        // A new object in each round, and it must outlive the fetch, which calls back into it.
        backup::RemoteAccess access(url, peers);
        git_fetch_options fetchOptions = GIT_FETCH_OPTIONS_INIT;
        fetchOptions.callbacks = access.callbacks();
        if (git_remote_fetch(remote.get(), &fetchArray, &fetchOptions, "vorendel: sync fetch") != 0)
            return connectionFailure(access, url);
        // What the remote holds, as it said during the fetch: a tracking ref
        // left from elsewhere (a clone of another copy, a remote emptied)
        // says nothing.
        Result<std::optional<git_oid>> remoteHead = advertised(remote.get(), head.value().branch);
        if (!remoteHead)
            return remoteHead.failure();
        // Without the branch on the remote, as with one just made, there is nothing to merge and
        // the whole history is sent.
        if (remoteHead.value())
            if (Status merged = mergeRemote(repository, setFolder, head.value(), *remoteHead.value(), words, outcome);
                !merged)
                return merged.failure();

        // Read again because mergeRemote may have moved the branch, either forward to the remote's
        // commit or to a new merge commit.
        Result<Head> merged = headOf(repository, setFolder);
        if (!merged)
            return merged.failure();
        // True after a fast-forward, or when neither side had anything new. daysSent is then not
        // set.
        if (remoteHead.value() && git_oid_equal(&merged.value().commit, &*remoteHead.value()))
            break;  // in step: nothing to send
        holdForTest("before-push");
        Result<PushResult> pushed = push(remote.get(), peers, url, merged.value().branch);
        if (!pushed)
            return pushed.failure();
        if (pushed.value().rejected) {
            // Attempts count from 0, so with a limit of 3 the rejection in round 2 is the last.
            // What was merged so far stays committed in the set, and the next sync goes on from
            // there.
            if (attempt + 1 == MaxPushAttempts)
                return fileFailure(Problem::SyncKeptRejected, fs::path(url.toStdString()));
            continue;
        }
        // What the remote holds now, and what this machine's versions changed there.
        TreeHandle before;
        if (remoteHead.value()) {
            Result<CommitHandle> commit = commitOf(repository, *remoteHead.value());
            if (!commit)
                return commit.failure();
            Result<TreeHandle> tree = treeOf(commit.value().get());
            if (!tree)
                return tree.failure();
            before = std::move(tree).value();
        }
        Result<CommitHandle> sentCommit = commitOf(repository, merged.value().commit);
        if (!sentCommit)
            return sentCommit.failure();
        Result<TreeHandle> sentTree = treeOf(sentCommit.value().get());
        if (!sentTree)
            return sentTree.failure();
        Result<FileVersions> sent = changedFiles(repository, before.get(), sentTree.value().get());
        if (!sent)
            return sent.failure();
        // Assigned, not added up: a round that gets this far has pushed and leaves the loop, so it
        // happens once at most. The difference runs from the remote's former tree to the pushed
        // one, so days just received from it are not counted.
        outcome.daysSent = dayCount(sent.value());
        git_reference *moved = nullptr;
        // The 1 allows an existing ref to be replaced, which is the usual case after the fetch. It
        // now names the commit that was just pushed.
        if (git_reference_create(&moved, repository, tracking.constData(), &merged.value().commit, 1,
                                 "vorendel: sync push") != 0)
            return syncGitFailure();
        git_reference_free(moved);
        break;
    }
    // Asked of the set folder rather than gathered from this run's merges, and done on both ways
    // out of the loop, in step or pushed.
    Result<std::vector<fs::path>> conflicts = pendingConflicts(setFolder);
    if (!conflicts)
        return conflicts.failure();
    outcome.conflicts = std::move(conflicts).value();
    return outcome;
}

}  // namespace vorendel::sync
