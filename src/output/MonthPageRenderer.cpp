#include "MonthPageRenderer.h"

#include "Placeholders.h"
#include "diary/EntryFiles.h"
#include "text/TextFile.h"

#include <QDate>

#include <bitset>
#include <string>

namespace vorendel::output {
namespace fs = std::filesystem;

namespace {

QString pageName(int year, int month)
{
    return diary::MonthKey(year, month) + QStringLiteral(".html");
}

// The day number of an entry file's name: "1.qhs" to "31.qhs", without a
// leading zero; 0 for any other name.
int entryDayOf(const std::string &name)
{
    if (name.size() < 5 || name.size() > 6 || !name.ends_with(".qhs") || name.front() == '0')
        return 0;
    const size_t digits = name.size() - 4;
    int day = 0;
    for (size_t i = 0; i < digits; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        day = day * 10 + (name[i] - '0');
    }
    return day <= 31 ? day : 0;
}

// The days whose entry file exists (a regular file; a folder of that name is
// no entry). One listing of the month folder instead of 31 look-ups, the
// same answer as asking for each day; no folder means no entries.
Result<std::bitset<32>> daysWithEntries(const fs::path &monthFolder)
{
    std::bitset<32> days;
    std::error_code error;
    if (!fs::is_directory(monthFolder, error))
        return days;
    for (fs::directory_iterator it(monthFolder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (const int day = entryDayOf(it->path().filename().string()); day != 0 && it->is_regular_file(kindError))
            days.set(static_cast<size_t>(day));
    }
    if (error)
        return textfile::systemFailure(monthFolder, error.value());
    return days;
}

// Appends one loop block for every day number 1 to 31 (all of them, in every
// month) whose entry file exists, in the page's day order.
Status appendDayBlocks(QString &page, const fs::path &setFolder, QDate firstOfMonth,
                         const settings::FormatSettings &settings, const MonthFields &month, const WeekdayNames &names)
{
    const fs::path monthFolder = diary::MonthFolder(setFolder, firstOfMonth);
    Result<std::bitset<32>> days = daysWithEntries(monthFolder);
    if (!days)
        return days.failure();
    for (int step = 0; step < 31; ++step) {
        const int day = settings.Reverse ? 31 - step : step + 1;
        if (!days.value().test(static_cast<size_t>(day)))
            continue;
        // The entry path rule, spelled out: a day such as 31 April has no
        // QDate, yet its file is rendered like any other.
        Result<diary::Entry> entry = diary::ReadEntryFile(monthFolder / (std::to_string(day) + ".qhs"));
        if (!entry)
            return entry.failure();
        // A day the month does not have counts on into the next month.
        const QDate date = firstOfMonth.addDays(day - 1);
        const DayFields fields{BodyText(entry.value().Body, settings.ReturnToBR), entry.value().Title,
                               QString::number(day), names.of(date)};
        page += ExpandLoop(settings.Loop, fields, month);
    }
    return Status::success();
}

}  // namespace

MonthPageNames MonthPageNamesFor(int year, int month)
{
    return MonthPageNames{
        diary::MonthKey(year, month),
        pageName(year, month),
        month == 1 ? pageName(year - 1, 12) : pageName(year, month - 1),
        month == 12 ? pageName(year + 1, 1) : pageName(year, month + 1),
    };
}

Result<QString> RenderMonthPage(const fs::path &setFolder, const settings::FormatSettings &settings, int year,
                                  int month, const WeekdayNames &names)
{
    const QDate firstOfMonth(year, month, 1);
    if (!firstOfMonth.isValid())
        return Status::failure(QStringLiteral("%1年%2月という月は暦にありません").arg(year).arg(month));
    const MonthPageNames pageNames = MonthPageNamesFor(year, month);
    const MonthFields fields{QString::number(year), QString::number(month), pageNames.PreviousPageName,
                             pageNames.NextPageName};

    QString page = ExpandHeaderOrFooter(settings.Header, fields);
    if (Status days = appendDayBlocks(page, setFolder, firstOfMonth, settings, fields, names); !days)
        return days;
    page += ExpandHeaderOrFooter(settings.Footer, fields);

    if (Status written = textfile::writeText(setFolder / pageNames.PageName.toStdString(), page); !written)
        return written;
    return pageNames.PageName;
}

}  // namespace vorendel::output
