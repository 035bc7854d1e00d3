#pragma once

#include "base/Result.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <filesystem>

namespace vorendel::diary {

// One day's entry: a one-line title and a body whose lines are joined by CR LF.
// A file made by another tool may end lines in a lone LF (or hold a lone CR);
// the body keeps them as they are, and titleEnd how the title line ended, so
// that saving gives back every line end the person did not touch.
struct Entry {
    QString Title;
    QString Body;
    QString titleEnd = QStringLiteral("\r\n");
    bool operator==(const Entry &) const = default;
};

// year * 100 + month, padded with leading zeros to at least six digits:
// it names both a month folder of entries and a month page.
QString MonthKey(int year, int month);

std::filesystem::path monthFolderPath(const std::filesystem::path &setFolder, QDate date);

// SetFolder/MonthKey/<day>.qhs, the day without leading zero.
std::filesystem::path EntryPath(const std::filesystem::path &setFolder, QDate date);

// True only for a regular file: a folder of that name is no entry.
bool EntryExists(const std::filesystem::path &setFolder, QDate date);

// The reading rule shared with the month page renderer: the first line is
// the title, up to the first line end (CR LF, or a lone LF); the rest is the
// body as the file holds it, less one line end at the very end of the file.
// A file with no line at all (zero bytes), which only another program can
// make, has no title: a failure with Problem::NoTitleLine and the path.
// Other failures are the system's.
Result<Entry> readEntryFile(const std::filesystem::path &path);
// The same, for the entry file `name` of a month folder already open
// (text::readBytesIn): what a page reads day after day.
Result<Entry> readEntryFileIn(int monthFolder, const std::filesystem::path &monthFolderPath, const char *name);
// The same rule over an entry file's bytes (an earlier version's, say).
Entry entryFromFileBytes(QByteArrayView bytes);

// The bytes of the title and of the body that the rule cuts from a file's
// bytes, still in CP932; each decodes on its own to the entry's text.
struct EntryFileParts {
    QByteArrayView title;
    QByteArrayView body;
    bool titleEndsInLoneLf = false;
};
EntryFileParts entryFileParts(QByteArrayView bytes);

// As readEntryFile, except that a zero-byte file, which only another program
// can make, loads as an empty title and an empty body.
Result<Entry> LoadEntry(const std::filesystem::path &setFolder, QDate date);

// Creates the month folder (one level) when no folder of that name exists.
Status EnsureMonthFolder(const std::filesystem::path &setFolder, QDate date);

// The title, its line end (CR LF unless the file read had a lone LF there),
// then the body unchanged; the file is replaced whole.
Status SaveEntry(const std::filesystem::path &setFolder, QDate date, const Entry &entry);

// Removes the entry file; the month folder stays, even when empty.
// A read-only entry file is not removed.
Status DeleteEntry(const std::filesystem::path &setFolder, QDate date);

}  // namespace vorendel::diary
