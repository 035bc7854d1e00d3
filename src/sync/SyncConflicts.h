#pragma once

#include "base/Result.h"

#include <QByteArray>

#include <git2.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace vorendel::sync {

// The days (and settings files) that a sync found changed on both sides and
// the person has not decided yet. Each is a ref of the set repository,
// refs/vorendel/conflicts/<file>, naming the remote version that holds the
// other text: written before the merge that keeps the local text, so a
// kill at any moment loses neither, and kept until the person chooses.
inline constexpr char ConflictRefPrefix[] = "refs/vorendel/conflicts/";

// Keeps the conflict of the file against the remote version.
Status recordConflict(git_repository *repository, const std::filesystem::path &relative, const git_oid &remoteCommit);

// Every conflict still to be decided, sorted.
Result<std::vector<std::filesystem::path>> pendingConflicts(const std::filesystem::path &setFolder);

// Both texts of one conflict: this machine's as the file holds it now, the
// other machine's as its version holds it (nothing for a file that is gone).
struct ConflictTexts {
    std::filesystem::path path;  // relative to the set folder
    std::optional<QByteArray> local;
    std::optional<QByteArray> remote;
};
Result<ConflictTexts> conflictTexts(const std::filesystem::path &setFolder, const std::filesystem::path &relative);

enum class ConflictChoice { KeepLocal, KeepRemote, KeepBoth };

// The line that stands between both texts when both are kept.
inline constexpr char BothTextsSeparator[] = "----\r\n";

// Only an entry can hold both texts; a settings file is one or the other.
bool canKeepBoth(const std::filesystem::path &relative);

// The file's text as chosen: both kept is this machine's text, then (on a
// line of its own) the separator line, then the other machine's text.
std::optional<QByteArray> chosenText(const ConflictTexts &texts, ConflictChoice choice);

// Writes the chosen text into the file (removes it for none) when it is
// not what the file holds; true when the file was written. The caller
// records that save point in the history, then settles the conflict.
Result<bool> writeChosenText(const std::filesystem::path &setFolder, const ConflictTexts &texts, ConflictChoice choice);

// The conflict decided: its record goes (the versions stay in the history).
Status settleConflict(const std::filesystem::path &setFolder, const std::filesystem::path &relative);

}  // namespace vorendel::sync
