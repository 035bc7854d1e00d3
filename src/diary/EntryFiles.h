#pragma once

#include "base/Result.h"

#include <QDate>
#include <QString>

#include <filesystem>

namespace vorendel::diary {

// One day's entry: a one-line title and a body whose lines are joined by CR LF.
struct Entry {
    QString Title;
    QString Body;
    bool operator==(const Entry &) const = default;
};

// year * 100 + month, padded with leading zeros to at least six digits:
// it names both a month folder of entries and a month page.
QString MonthKey(int year, int month);

std::filesystem::path MonthFolder(const std::filesystem::path &setFolder, QDate date);

// SetFolder/MonthKey/<day>.qhs, the day without leading zero.
std::filesystem::path EntryPath(const std::filesystem::path &setFolder, QDate date);

// True only for a regular file: a folder of that name is no entry.
bool EntryExists(const std::filesystem::path &setFolder, QDate date);

// A file with no line at all (zero bytes), which only another program can
// make, has no title: ReadEntryFile fails with this code, and with the
// reason PathReason(path, NoTitleLineReason). Other failures are the
// system's, with code 0.
inline constexpr int NoTitleLineCode = 1;
inline const QString NoTitleLineReason = QStringLiteral("the file is empty, it has no title line");

// The reading rule shared with the month page renderer: the first line is
// the title; the lines after it are joined by CR LF, with none after the last.
// A file with no line at all has no title and is a failure here.
Result<Entry> ReadEntryFile(const std::filesystem::path &path);

// As ReadEntryFile, except that a zero-byte file, which only another program
// can make, loads as an empty title and an empty body.
Result<Entry> LoadEntry(const std::filesystem::path &setFolder, QDate date);

// Creates the month folder (one level) when no folder of that name exists.
Status EnsureMonthFolder(const std::filesystem::path &setFolder, QDate date);

// The title, CR LF, then the body unchanged; the file is replaced whole.
Status SaveEntry(const std::filesystem::path &setFolder, QDate date, const Entry &entry);

// Removes the entry file; the month folder stays, even when empty.
// A read-only entry file is not removed.
Status DeleteEntry(const std::filesystem::path &setFolder, QDate date);

}  // namespace vorendel::diary
