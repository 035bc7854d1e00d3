#pragma once

#include "base/Result.h"
#include "diary/EntryFiles.h"

#include <QDate>

#include <filesystem>
#include <optional>

namespace vorendel::diary {

// The hidden file beside the set's files that holds the shown entry's texts
// while they are not yet in the entry file, so that a run killed or cut off
// by a power loss leaves them behind. Its name is no day number and it lies
// in no month folder, so it is never taken for an entry; it is no page
// either.
inline constexpr const char *RecoveryCopyFileName = ".recovery.qhs";

// What a recovery copy holds: the day and its texts as the person left them.
struct RecoveryCopy {
    QDate date;
    Entry texts;
    bool operator==(const RecoveryCopy &) const = default;
};

std::filesystem::path recoveryCopyPath(const std::filesystem::path &setFolder);

// The file: the date as YYYY-MM-DD and CR LF, then the entry exactly as its
// entry file would hold it (title, its line end, the body as typed, a line
// break at its end included). CP932, replaced whole and atomically, so a
// crash while it is written leaves the copy before it.
Status writeRecoveryCopy(const std::filesystem::path &setFolder, const RecoveryCopy &copy);

// The copy an earlier run left; nothing when there is no such file. A file
// whose first line is no date of the calendar (1753-01-01 to 9999-12-31) is
// no copy: a failure with Problem::NotARecoveryCopy.
Result<std::optional<RecoveryCopy>> readRecoveryCopy(const std::filesystem::path &setFolder);

// Removes the copy; when there is none, there is nothing to do.
Status removeRecoveryCopy(const std::filesystem::path &setFolder);

}  // namespace vorendel::diary
