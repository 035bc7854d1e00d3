#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <filesystem>

namespace vorendel::textfile {

inline const QString CrLf = QStringLiteral("\r\n");

// Splits text into lines at CR LF. A lone LF also ends a line, for files
// made by other tools; a lone CR is kept as a character. A line end at the
// very end of the text ends the last line; it does not start an empty one.
QStringList splitLines(const QString &text);

Result<QByteArray> readBytes(const std::filesystem::path &path);

// The whole file decoded from CP932.
Result<QString> readText(const std::filesystem::path &path);

// The whole file decoded from CP932 and split by splitLines.
Result<QStringList> readLines(const std::filesystem::path &path);

// Replaces the file whole: the bytes go to a temporary file in the same
// folder, reach the disk, and only then take the target's name, so a crash
// or a full disk never leaves a half-written file behind, and a failed write
// leaves no temporary file either. A target that is read-only is refused
// rather than replaced. The failure names the target and the system's reason,
// its code is errno. Tests make the steps fail with FailingWrites.
Status writeBytes(const std::filesystem::path &path, const QByteArray &bytes);

// The text encoded to CP932 (see codepage::encode) and written by writeBytes.
Status writeText(const std::filesystem::path &path, const QString &text);

// Why the failed call that set errno failed, in plain Japanese for the
// failures a diary's files meet (ENOENT, EACCES, ENOSPC, ...), in the
// system's words otherwise.
QString systemReason(int errorNumber);

// "path: the system's reason", with errno as the failure's code.
Failure systemFailure(const std::filesystem::path &path, int errorNumber);

}  // namespace vorendel::textfile
