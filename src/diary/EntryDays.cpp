/*
 * Finds the days of a month that have an entry by reading file names, without opening the files.
 * entryDaysInMonth lists the month folder and passes each regular file's name to
 * entryDayOfFileName, which accepts just the spelling that EntryPath writes.
 */
#include "EntryDays.h"

#include "EntryFiles.h"

#include <QDate>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

namespace vorendel::diary {
namespace fs = std::filesystem;

std::vector<int> entryDaysInMonth(const fs::path &setFolder, int year, int month)
{
    std::vector<int> days;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return days;
    std::error_code error;
    fs::directory_iterator listing(monthFolderPath(setFolder, first), error);
    // An error while listing ends the loop, and the days found so far are still returned.
    for (; !error && listing != fs::directory_iterator(); listing.increment(error)) {
        std::error_code typeError;
        // A folder named like an entry is no entry, as in EntryExists.
        if (!listing->is_regular_file(typeError))
            continue;
        if (const std::optional<int> day = entryDayOfFileName(listing->path().filename().string(), first.daysInMonth()))
            days.push_back(*day);
    }
    // A directory listing comes in no particular order.
    std::sort(days.begin(), days.end());
    return days;
}

// EntryPath writes the day without a leading zero.
std::optional<int> entryDayOfFileName(std::string_view name, int daysInMonth)
{
    constexpr std::string_view extension = ".qhs";
    if (name.size() <= extension.size() || !name.ends_with(extension))
        return std::nullopt;
    const std::string_view digits = name.substr(0, name.size() - extension.size());
    // The length check above leaves at least one character here, so front() is valid; "0.qhs" is
    // refused too.
    if (digits.size() > 2 || digits.front() == '0')
        return std::nullopt;
    int day = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), day);
    // The end check refuses "5a", where parsing stops after the 5; "-5" parses whole but falls
    // below 1.
    if (error != std::errc() || end != digits.data() + digits.size() || day < 1 || day > daysInMonth)
        return std::nullopt;
    return day;
}

}  // namespace vorendel::diary
