#pragma once

#include "diary/EntrySearch.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <filesystem>
#include <optional>
#include <vector>

namespace vorendel::diary {

// A tag is a word of a body that starts with "#" or "＃": "#旅行". It starts
// at the start of a line or right after a blank (the full-width one too) or
// a punctuation mark (、。，．！？「」『』（）［］【】〈〉《》・：； and
// , . ! ? ( ) [ ] { } < > : ;), so the "#" of "C#", of "&#12354;" or of
// "page.html#top" starts none. It runs up to the next blank, line break,
// punctuation mark, "#" or "＃", or the end of the body, and holds at least
// one character after its "#": "#" alone and "##旅行" are no tags.

// The body's tags as written, "#" or "＃" included, each once, in the order
// they first stand.
QStringList entryTags(const QString &body);

// The same tags in their search form (searchForm), so "＃旅行" is "#旅行".
QStringList entryTagsInSearchForm(const QString &body);

// Whether a word in its search form (searchWords) is one tag exactly: such a
// word finds only the entries with that tag, never those that merely hold
// its letters ("#旅行" is not found in "#旅行記" nor in "旅行").
bool isTagWord(const QString &word);

// Where a tag (in its search form) stands as a whole tag in a text in its
// search form, not as the start of a longer one; -1 when it does not.
qsizetype tagPosition(const QString &form, const QString &tag);

// A tag of the set and how many days carry it.
struct TagCount {
    QString tag;  // as written; of the spellings that fold to the same search form, the first in code order
    int days = 0;
    bool operator==(const TagCount &) const = default;
};

// Every tag of the set's bodies, the shown entry read as typed, most days
// first, then by tag. One pass over the entry files, several threads
// reading the months. Stops soon once cancelled is set; gives nullopt then.
std::optional<std::vector<TagCount>> setTags(const std::filesystem::path &setFolder,
                                             const std::optional<ShownEntry> &shown,
                                             const std::atomic<bool> &cancelled);

}  // namespace vorendel::diary
