#pragma once

#include "WeekdayNames.h"
#include "base/Result.h"
#include "settings/FormatSettings.h"

#include <QString>

#include <filesystem>
#include <vector>

namespace vorendel::output {

struct SetMonth {
    int Year = 0;
    int Month = 0;
    auto operator<=>(const SetMonth &) const = default;
};

// The months of the set that have entries, oldest first: the month folders
// (six digits naming a calendar month) holding at least one entry file,
// day 1 to 31 as the renderer looks for them. Other folders are passed by.
Result<std::vector<SetMonth>> monthsWithEntries(const std::filesystem::path &setFolder);

// One month's page as rendering every month left it.
struct RenderedMonth {
    QString pageName;
    SetMonth Month;
    Status outcome;  // the failure when the page could not be written
};

// Writes the page of every month with entries into the set folder, each
// whatever failed before it, on as many workers as the process may use
// (MonthPagePool): a hundred years of pages are written in about the time
// of one worker's share.
Result<std::vector<RenderedMonth>> renderEveryMonth(const std::filesystem::path &setFolder,
                                                    const settings::FormatSettings &settings,
                                                    const WeekdayNames &names);

}  // namespace vorendel::output
