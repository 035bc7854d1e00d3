#pragma once

#include "WeekdayNames.h"
#include "settings/FormatSettings.h"
#include "base/Result.h"

#include <QString>

#include <filesystem>

namespace vorendel::output {

// The names a month page carries: its own and its neighbours', padded to
// six digits and never shortened (the page after 999912 is 1000001.html).
struct MonthPageNames {
    QString MonthKey;
    QString PageName;
    QString PreviousPageName;
    QString NextPageName;
};

MonthPageNames MonthPageNamesFor(int year, int month);

// Writes SetFolder/MonthKey.html from the templates and the month's entry
// files (days 1 to 31, or 31 to 1 with Reverse) and gives the page name.
// The page is built whole and then written atomically, so a failure (an
// entry that cannot be read, a zero-byte entry file, a page that cannot be
// written) leaves any earlier page of the month as it was; the reason names
// the file and what went wrong. The month folder is never created.
Result<QString> RenderMonthPage(const std::filesystem::path &setFolder, const settings::FormatSettings &settings,
                                  int year, int month, const WeekdayNames &names);

}  // namespace vorendel::output
