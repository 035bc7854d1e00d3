#include "SameDayEntries.h"

#include "text/TextFile.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace vorendel::diary {
namespace fs = std::filesystem;

MonthFolders::MonthFolders(const fs::path &setFolder)
{
    std::error_code error;
    fs::directory_iterator listing(setFolder, error);
    for (; !error && listing != fs::directory_iterator(); listing.increment(error)) {
        const std::string name = listing->path().filename().string();
        int key = 0;
        // MonthKey writes at least six digits: YYYYMM.
        if (name.size() < 6 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const auto [end, parsed] = std::from_chars(name.data(), name.data() + name.size(), key);
        if (parsed != std::errc() || end != name.data() + name.size())
            continue;
        std::error_code typeError;
        const QDate first(key / 100, key % 100, 1);
        if (first.isValid() && MonthKey(first.year(), first.month()) == QString::fromStdString(name) &&
            listing->is_directory(typeError))
            add(first);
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
