#pragma once

#include "backup/RemoteAccess.h"
#include "base/Result.h"

#include <QString>

#include <filesystem>
#include <vector>

namespace vorendel::sync {

// A sync pushes again, after fetching and merging what the other machine
// pushed meanwhile, at most this many times.
inline constexpr int MaxPushAttempts = 3;

// The messages of the versions a sync makes.
struct SyncWords {
    QString externalChanges;  // the files changed outside the program, recorded first
    QString merge;            // both machines' versions brought together
};

struct SyncOutcome {
    int daysReceived = 0;  // entries the other machine's versions changed here
    int daysSent = 0;      // entries this machine's versions changed on the remote
    bool externalChangesRecorded = false;
    // Written into the set folder (or removed) from the other machine's versions.
    std::vector<std::filesystem::path> filesWritten;
    // Removed on one side and changed on the other: the text was kept.
    std::vector<std::filesystem::path> keptAgainstRemoval;
    // Every conflict still to be decided after this sync, sorted.
    std::vector<std::filesystem::path> conflicts;
};

// Brings the set in step with its remote "origin": what was changed outside
// the program is recorded first as a version of its own; the remote's
// versions are fetched and merged day by day (MergeByDay), a conflict kept
// with the local text in the file and the other in the history until the
// person decides (SyncConflicts), the files the merge changed written and
// .git/index brought in step; then the set's branch is pushed, never forced.
// A push the remote refuses because another machine pushed meanwhile
// fetches and merges again, up to MaxPushAttempts.
//
// It does git work on the set repository: run it where no commit of the
// history runs meanwhile (on the history's own thread, or where no history
// runs), off the window thread. A remote that cannot be reached leaves the
// set as it was, apart from the external changes recorded.
//
// Failures: NoHistory, SyncRemoteNotSet, SyncRemoteGone and
// SyncKeptRejected (the remote's URL in `path`), BackupHostKeyUnknown,
// BackupHostKeyChanged, HistoryLocked, a file's failure, SyncFailed with
// libgit2's words.
Result<SyncOutcome> syncSet(const std::filesystem::path &setFolder, const backup::BackupPeers &peers,
                            const SyncWords &words);

}  // namespace vorendel::sync
