#pragma once

#include "base/Result.h"
#include "sync/SetSync.h"
#include "ui/Prompts.h"

#include <QString>

#include <filesystem>
#include <vector>

namespace vorendel::sync {

// The messages of the versions a sync makes.
SyncWords syncWords();

// What the person reads of a sync: in the main window's status line, on the terminal.
QString syncRunningText();
QString syncDoneText(const SyncOutcome &outcome);
QString syncFailureText(const Failure &failure);
// The days (and settings files) in conflict, for the terminal: the local
// text stays in the file, the other is in the history, the window asks at
// the next opening of the set.
QString syncConflictsText(const std::vector<std::filesystem::path> &conflicts);
// Removed on one machine and changed on the other: the text was kept.
QString keptAgainstRemovalText(const std::vector<std::filesystem::path> &paths);

// Asked once, at the first opening of a set that has a remote and no choice yet.
ui::Message syncAtOpenCloseQuestion();
// The sync at closing failed: told before the close goes on.
ui::Message closingSyncFailedMessage(const Failure &failure);
// After a sync in the window: the days kept against their removal.
ui::Message keptAgainstRemovalMessage(const std::vector<std::filesystem::path> &paths);
// A choice of the conflict window that could not be written or kept.
ui::Message conflictNotSettledMessage(const Failure &failure);

// The conflict window's words.
QString conflictWindowTitle();
QString conflictText();

// "2024年4月3日" for an entry, the file's name for a settings file.
QString conflictFileName(const std::filesystem::path &relative);

}  // namespace vorendel::sync
