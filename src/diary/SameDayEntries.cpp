#include "SameDayEntries.h"

#include "text/OpenFolder.h"
#include "text/TextFile.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace vorendel::diary {
namespace fs = std::filesystem;

namespace {

// The month a folder's name is MonthKey's for ("200404": April 2004), as
// digits alone: a set of a hundred years lists some 2,400 names as it opens.
std::optional<QDate> monthOfFolderName(std::string_view name)
{
    // MonthKey writes at least six digits: YYYYMM.
    if (name.size() < 6 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int key = 0;
    const auto [end, parsed] = std::from_chars(name.data(), name.data() + name.size(), key);
    if (parsed != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    const QDate first(key / 100, key % 100, 1);
    // Its own name and no other: no leading zero past the six digits.
    if (!first.isValid() || (name.size() > 6 && name.front() == '0'))
        return std::nullopt;
    return first;
}

}  // namespace

MonthFolders::MonthFolders(const fs::path &setFolder)
{
    const text::OpenFolder listing(::opendir(setFolder.c_str()));
    if (!listing)
        return;
    while (const dirent *item = ::readdir(listing.get())) {
        const std::optional<QDate> first = monthOfFolderName(item->d_name);
        if (!first)
            continue;
        // A link is followed, as opening the entries in it would.
        if (text::isListedAs(listing.get(), *item, DT_DIR))
            add(*first);
    }
}

void MonthFolders::add(QDate date)
{
    std::vector<int> &years = m_years[static_cast<size_t>(date.month())];
    const auto at = std::lower_bound(years.begin(), years.end(), date.year());
    if (at == years.end() || *at != date.year())
        years.insert(at, date.year());
}

std::vector<int> MonthFolders::earlierYears(int year, int month) const
{
    if (month < 1 || month > 12)
        return {};
    const std::vector<int> &years = m_years[static_cast<size_t>(month)];
    std::vector<int> earlier(years.begin(), std::lower_bound(years.begin(), years.end(), year));
    std::reverse(earlier.begin(), earlier.end());
    return earlier;
}

std::vector<SameDayEntry> earlierSameDayEntries(const fs::path &setFolder, QDate date, const MonthFolders &folders)
{
    std::vector<SameDayEntry> entries;
    if (!date.isValid())
        return entries;
    for (int year : folders.earlierYears(date.year(), date.month())) {
        const QDate sameDay(year, date.month(), date.day());
        // 29 February of a common year is no day.
        if (!sameDay.isValid())
            continue;
        // Opened straight away: a day without an entry file (or with no
        // regular file in its place) fails the open, as it would a check.
        // The title and the body's first line are those of the whole
        // file: both end at or before the second line end.
        if (Result<QByteArray> start = text::readLeadingLines(EntryPath(setFolder, sameDay), 2)) {
            const Entry texts = entryFromFileBytes(start.value());
            entries.push_back({sameDay, texts.Title, firstBodyLine(texts.Body)});
        }
    }
    return entries;
}

QString firstBodyLine(const QString &body)
{
    const qsizetype end = body.indexOf(u'\n');
    QString line = end < 0 ? body : body.first(end);
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

}  // namespace vorendel::diary
