#include "MonthPageRenderer.h"

#include "Placeholders.h"
#include "diary/EntryFiles.h"
#include "text/TextFile.h"

#include <QDate>

#include <string>

namespace vorendel::output {
namespace fs = std::filesystem;

namespace {

QString pageName(int year, int month)
{
    return diary::MonthKey(year, month) + QStringLiteral(".html");
}

// Appends one loop block for every day number 1 to 31 (all of them, in every
// month) whose entry file exists, in the page's day order.
IoStatus appendDayBlocks(QString &page, const fs::path &setFolder, QDate firstOfMonth,
                         const settings::FormatSettings &settings, const MonthFields &month, const WeekdayNames &names)
{
    const fs::path monthFolder = diary::MonthFolder(setFolder, firstOfMonth);
    std::error_code error;
    if (!fs::is_directory(monthFolder, error))
        return IoStatus::success();
    for (int step = 0; step < 31; ++step) {
        const int day = settings.Reverse ? 31 - step : step + 1;
        // The entry path rule, spelled out: a day such as 31 April has no
        // QDate, yet its file is rendered like any other.
        const fs::path path = monthFolder / (std::to_string(day) + ".qhs");
        if (!fs::is_regular_file(path, error))
            continue;
        IoResult<diary::Entry> entry = diary::ReadEntryFile(path);
        if (!entry)
            return entry.status();
        // A day the month does not have counts on into the next month.
        const QDate date = firstOfMonth.addDays(day - 1);
        const DayFields fields{BodyText(entry.value().Body, settings.ReturnToBR), entry.value().Title,
                               QString::number(day), names.of(date)};
        page += ExpandLoop(settings.Loop, fields, month);
    }
    return IoStatus::success();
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

IoResult<QString> RenderMonthPage(const fs::path &setFolder, const settings::FormatSettings &settings, int year,
                                  int month, const WeekdayNames &names)
{
    const QDate firstOfMonth(year, month, 1);
    if (!firstOfMonth.isValid())
        return IoStatus::failure(QStringLiteral("%1/%2 is not a month of the calendar").arg(year).arg(month));
    const MonthPageNames pageNames = MonthPageNamesFor(year, month);
    const MonthFields fields{QString::number(year), QString::number(month), pageNames.PreviousPageName,
                             pageNames.NextPageName};

    QString page = ExpandHeaderOrFooter(settings.Header, fields);
    if (IoStatus days = appendDayBlocks(page, setFolder, firstOfMonth, settings, fields, names); !days)
        return days;
    page += ExpandHeaderOrFooter(settings.Footer, fields);

    if (IoStatus written = textfile::writeText(setFolder / pageNames.PageName.toStdString(), page); !written)
        return written;
    return pageNames.PageName;
}

}  // namespace vorendel::output
