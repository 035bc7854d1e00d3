/*
 * Finds the "#" tags in entry bodies and tallies them over a whole set. setTags lets its threads
 * draw months from a shared counter; each fills a hash of its own, which is merged under a lock
 * when its months run out. The hash key is a tag's search form, so spellings that differ only in
 * case or width share one tally. The other functions apply the same boundary rules to a single
 * body or search word.
 */
#include "EntryTags.h"

#include "EntryDays.h"
#include "base/UsableCores.h"

#include <QHash>

#include <algorithm>
#include <mutex>
#include <thread>

namespace vorendel::diary {
namespace fs = std::filesystem;

namespace {

// Reading the entries is the work; more threads than this mostly wait for
// the disk.
const unsigned MaxTagThreads = 8;

bool isTagMark(QChar c)
{
    return c == u'#' || c == u'＃';
}

bool isTagPunctuation(QChar c)
{
    static const QString marks = QStringLiteral("、。，．！？「」『』（）［］【】〈〉《》・：；,.!?()[]{}<>:;");
    return marks.contains(c);
}

// What may stand before a tag, and what ends one (with "#" and "＃").
bool isTagBoundary(QChar c)
{
    return c.isSpace() || isTagPunctuation(c);
}

bool endsTag(QChar c)
{
    return isTagBoundary(c) || isTagMark(c);
}

// Per search form: the days that carry the tag and its spelling shown.
struct TagTally {
    QString spelling;
    int days = 0;
};

using Tallies = QHash<QString, TagTally>;

void tally(Tallies &tallies, const QString &body)
{
    for (const QString &tag : entryTags(body)) {
        TagTally &entry = tallies[searchForm(tag)];
        // No days yet means operator[] has just made the tally. Keeping the smallest spelling
        // ("#ABC" before "#abc") makes the one shown independent of the order in which days and
        // threads are tallied.
        if (entry.days == 0 || tag < entry.spelling)
            entry.spelling = tag;
        ++entry.days;
    }
}

void merge(Tallies &into, const Tallies &from)
{
    for (auto it = from.cbegin(); it != from.cend(); ++it) {
        TagTally &entry = into[it.key()];
        if (entry.days == 0 || it->spelling < entry.spelling)
            entry.spelling = it->spelling;
        entry.days += it->days;
    }
}

// One month's entries, the shown one with its texts as typed.
void tallyMonth(Tallies &tallies, const fs::path &setFolder, QDate month, const std::optional<ShownEntry> &shown,
                const std::atomic<bool> &cancelled)
{
    std::vector<int> days = entryDaysInMonth(setFolder, month.year(), month.month());
    const bool shownHere = shown && shown->date.year() == month.year() && shown->date.month() == month.month();
    // The shown day may have no file yet, but its typed text still counts.
    if (shownHere && std::find(days.begin(), days.end(), shown->date.day()) == days.end())
        days.push_back(shown->date.day());
    for (int day : days) {
        if (cancelled.load(std::memory_order_relaxed))
            return;
        const QDate date(month.year(), month.month(), day);
        if (shownHere && shown->date == date)
            tally(tallies, shown->texts.Body);
        else if (Result<Entry> read = readEntryFile(EntryPath(setFolder, date)))
            tally(tallies, read.value().Body);
    }
}

}  // namespace

QStringList entryTags(const QString &body)
{
    QStringList tags;
    for (qsizetype at = 0; at < body.size(); ++at) {
        // A mark inside a word, as in "C#", starts no tag.
        if (!isTagMark(body.at(at)) || (at > 0 && !isTagBoundary(body.at(at - 1))))
            continue;
        qsizetype end = at + 1;
        while (end < body.size() && !endsTag(body.at(end)))
            ++end;
        if (end > at + 1) {
            const QString tag = body.mid(at, end - at);
            if (!tags.contains(tag))
                tags.append(tag);
        }
        // The loop's ++at then lands on the character that ended the tag. In "#a#b" that is the
        // second "#", which follows "a" and so starts nothing: only "#a" is found.
        at = end - 1;
    }
    return tags;
}

QStringList entryTagsInSearchForm(const QString &body)
{
    QStringList tags;
    for (const QString &tag : entryTags(body))
        if (const QString form = searchForm(tag); !tags.contains(form))
            tags.append(form);
    return tags;
}

bool isTagWord(const QString &word)
{
    // The word must be one tag from end to end: "#" alone and "#a,b" are not.
    return word.startsWith(u'#') && entryTags(word) == QStringList{word};
}

qsizetype tagPosition(const QString &form, const QString &tag)
{
    // A hit inside a longer tag is passed over: for "#ab" in "#abc #ab", position 0 fails on the
    // "c" and 5 is returned.
    for (qsizetype at = form.indexOf(tag); at >= 0; at = form.indexOf(tag, at + 1)) {
        const qsizetype end = at + tag.size();
        if ((at == 0 || isTagBoundary(form.at(at - 1))) && (end == form.size() || endsTag(form.at(end))))
            return at;
    }
    return -1;
}

std::optional<std::vector<TagCount>> setTags(const fs::path &setFolder, const std::optional<ShownEntry> &shown,
                                             const std::atomic<bool> &cancelled)
{
    std::vector<QDate> months = monthsNewestFirst(setFolder);
    if (shown) {
        const QDate shownMonth(shown->date.year(), shown->date.month(), 1);
        if (std::find(months.begin(), months.end(), shownMonth) == months.end())
            months.push_back(shownMonth);
    }
    Tallies tallies;
    std::mutex lock;
    std::atomic<size_t> nextMonth = 0;
    const auto tallyMonths = [&] {
        Tallies own;
        for (size_t index; (index = nextMonth++) < months.size() && !cancelled.load(std::memory_order_relaxed);)
            tallyMonth(own, setFolder, months[index], shown, cancelled);
        const std::lock_guard<std::mutex> guard(lock);
        merge(tallies, own);
    };
    const unsigned threadCount = std::min(usableCores(), MaxTagThreads);
    std::vector<std::thread> threads;
    for (unsigned n = 0; n < threadCount; ++n)
        threads.emplace_back(tallyMonths);
    for (std::thread &thread : threads)
        thread.join();
    // After the joins no thread touches tallies, so they are read without the lock. A cancelled
    // run has only partial counts, which are dropped.
    if (cancelled.load())
        return std::nullopt;
    std::vector<TagCount> tags;
    tags.reserve(static_cast<size_t>(tallies.size()));
    for (const TagTally &entry : std::as_const(tallies))
        tags.push_back({entry.spelling, entry.days});
    // QHash has no fixed order, so equal counts need the spelling to settle their places.
    std::sort(tags.begin(), tags.end(),
              [](const TagCount &a, const TagCount &b) { return a.days != b.days ? a.days > b.days : a.tag < b.tag; });
    return tags;
}

}  // namespace vorendel::diary
