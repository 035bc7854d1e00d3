#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <filesystem>
#include <vector>

namespace vorendel::history {

// One version of a file: a commit whose file differs from its parent's.
struct Version {
    QString commit;        // the commit's id, 40 hex digits
    QDateTime time;        // when it was committed, in local time
    QString message;       // the commit's first line
    bool deleted = false;  // the commit removed the file
    QByteArray bytes;      // the file as that commit holds it; empty when deleted
    bool operator==(const Version &) const = default;
};

// Every version of the file (relative to the set folder, "200404/3.qhs"),
// newest first. A set folder without a repository, or a repository without
// commits, fails with Problem::NoHistory. The walk compares the tree ids of
// each commit and its parent, first the month folder's and only when that
// differs the file's, so a long history is listed without reading its
// other months.
Result<std::vector<Version>> versionsOf(const std::filesystem::path &setFolder, const std::filesystem::path &relative);

}  // namespace vorendel::history
