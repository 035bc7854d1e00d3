#pragma once

#include "diary/EntryFiles.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace vorendel::diary {

// Text as the search compares it: compatibility forms folded (NFKC, so
// full-width "ＡＢＣ" is "ABC" and half-width "ｶﾞ" is "ガ"), then case folded.
QString searchForm(const QString &text);

// The words typed, each in its search form; blanks (the full-width one
// U+3000 too) separate them.
QStringList searchWords(const QString &typed);

// An entry matches when every word is in its title or its body, in any
// order; a word that is a tag (isTagWord) only where the body carries that
// very tag. No word matches nothing.
bool entryMatches(const Entry &entry, const QStringList &words);

// A short stretch of the body around the first place where one of the
// words stands (a tag where it stands whole), line breaks shown as blanks, "…" where it is cut; the
// body's start when the words stand only in the title.
QString searchExcerpt(const QString &body, const QStringList &words);

struct SearchHit {
    QDate date;
    QString title;
    QString excerpt;
    bool operator==(const SearchHit &) const = default;
};

// The entry the main window shows, with its texts as typed: the search
// reads them instead of its file, which may not hold them yet.
struct ShownEntry {
    QDate date;
    Entry texts;
};

// The months that have a month folder in the set, newest first (the first
// day of each month).
std::vector<QDate> monthsNewestFirst(const std::filesystem::path &setFolder);

// The hits of one month, newest first. Entries are read by the reading
// rule of the entry files; one that cannot be read is no hit.
std::vector<SearchHit> searchMonth(const std::filesystem::path &setFolder, QDate month, const QStringList &words,
                                   const std::optional<ShownEntry> &shown = std::nullopt,
                                   const std::atomic<bool> *cancelled = nullptr);

// The whole set, newest month first: each month's hits are handed to found,
// on the calling thread and in that order, as soon as the month and the
// newer ones are searched (months without hits are left out). Several
// threads search the months. Stops soon once cancelled is set (at the
// next entry file); returns false then.
bool searchSet(const std::filesystem::path &setFolder, const QStringList &words,
               const std::optional<ShownEntry> &shown, const std::atomic<bool> &cancelled,
               const std::function<void(std::vector<SearchHit>)> &found);

// "2004年4月3日".
QString searchHitDate(QDate date);

}  // namespace vorendel::diary
