/*
 * Finds the months of a set that hold entries and renders a page for each through a MonthPagePool.
 * The sorted list ties both steps together: the pool works by index into it, and results are
 * collected by the same index. A set folder that cannot be listed ends the call before a pool
 * exists, while a month that fails leaves its failure in its own result.
 */
#include "EveryMonth.h"

#include "SitePages.h"

#include "MonthPagePool.h"
#include "MonthPageRenderer.h"
#include "text/TextFile.h"

#include <QDate>

#include <algorithm>
#include <optional>
#include <string>

namespace vorendel::output {
namespace fs = std::filesystem;

namespace {

std::optional<SetMonth> monthOfFolderName(const std::string &name)
{
    if (name.size() != 6 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Six digits fit an int, so this cannot throw: 202404 gives 2024 and 4, while 202413 gives
    // month 13, which QDate refuses.
    const int key = std::stoi(name);
    const SetMonth month{key / 100, key % 100};
    if (!QDate(month.Year, month.Month, 1).isValid() || month.Year < 1753)
        return std::nullopt;
    return month;
}

// Day numbers 1 to 31 of every month, as the renderer tries them.
bool holdsEntryFile(const fs::path &monthFolder)
{
    for (int day = 1; day <= 31; ++day) {
        std::error_code error;
        if (fs::is_regular_file(monthFolder / (std::to_string(day) + ".qhs"), error))
            return true;
    }
    return false;
}

}  // namespace

Result<std::vector<SetMonth>> monthsWithEntries(const fs::path &setFolder)
{
    std::vector<SetMonth> months;
    std::error_code error;
    for (fs::directory_iterator it(setFolder, error), end; !error && it != end; it.increment(error)) {
        // Kept apart from the listing's error: an item whose kind cannot be told is skipped and
        // the listing goes on.
        std::error_code kindError;
        if (!it->is_directory(kindError))
            continue;
        if (const std::optional<SetMonth> month = monthOfFolderName(it->path().filename().string());
            month && holdsEntryFile(it->path()))
            months.push_back(*month);
    }
    if (error)
        return systemFailure(setFolder, error.value());
    // Directory order is unspecified; the defaulted comparison puts Year before Month.
    std::sort(months.begin(), months.end());
    return months;
}

Result<std::vector<RenderedMonth>> renderEveryMonth(const fs::path &setFolder,
                                                    const settings::FormatSettings &settings,
                                                    const WeekdayNames &names)
{
    const Result<std::vector<SetMonth>> months = monthsWithEntries(setFolder);
    if (!months)
        return months.failure();
    MonthPagePool pool(setFolder, settings, months.value(), names, pageOptionsOf(setFolder));
    std::vector<RenderedMonth> rendered;
    rendered.reserve(months.value().size());
    // take(i) waits for that month, so the results keep the list's order whichever worker finishes
    // first.
    for (std::size_t i = 0; i < months.value().size(); ++i) {
        const SetMonth &month = months.value()[i];
        rendered.push_back({monthPageNamesFor(month.Year, month.Month).pageName, month, Status(pool.take(i))});
    }
    return rendered;
}

}  // namespace vorendel::output
