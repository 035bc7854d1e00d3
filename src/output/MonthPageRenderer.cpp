#include "MonthPageRenderer.h"

#include "LoopTemplate.h"
#include "MonthEntries.h"
#include "PagePictures.h"
#include "Placeholders.h"
#include "Ruby.h"
#include "ShownBody.h"
#include "diary/EntryFiles.h"
#include "text/TextFile.h"

#include <QDate>

#include <bitset>
#include <new>
#include <optional>
#include <string>

namespace vorendel::output {
namespace fs = std::filesystem;

namespace {

QString pageName(int year, int month)
{
    return diary::MonthKey(year, month) + QStringLiteral(".html");
}

// What is left of the page's size limit after the text built so far.
qsizetype roomLeft(const QString &page)
{
    return MaxPageLength - page.size();
}

// How one month's days are expanded. A loop without "%S" never shows the
// body, so the body is not converted then (nor counted against the limit).
struct DayExpansion {
    const fs::path &setFolder;
    const settings::FormatSettings &settings;
    const RenderOptions &options;
    bool loopShowsBody;
    const MonthFields &month;
    LoopTemplate &loop;
    // Whether every day the page may show (day 1 to 31) has the same era,
    // as in all months but those an era begins in.
    bool oneEra;
};

// Ruby is made before the line breaks become "<BR>", so a reading that
// spans a line is seen as one; the markup is never built past the room.
std::optional<ShownBody> shownBody(const DayExpansion &how, const QString &body, qsizetype room)
{
    if (!how.options.convertRuby)
        return ShownBody::of(body, how.settings.ReturnToBR, room);
    std::optional<QString> marked = rubyToHtml(body, room);
    if (!marked)
        return std::nullopt;
    return ShownBody::of(*marked, how.settings.ReturnToBR, room);
}

// "1" to "31", made once: a block's day number is then no new string.
const QString &dayNumberText(int day)
{
    static const QString numbers[] = {
        QString(),          QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("3"),  QStringLiteral("4"),
        QStringLiteral("5"),  QStringLiteral("6"),  QStringLiteral("7"),  QStringLiteral("8"),  QStringLiteral("9"),
        QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14"),
        QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18"), QStringLiteral("19"),
        QStringLiteral("20"), QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("23"), QStringLiteral("24"),
        QStringLiteral("25"), QStringLiteral("26"), QStringLiteral("27"), QStringLiteral("28"), QStringLiteral("29"),
        QStringLiteral("30"), QStringLiteral("31")};
    return numbers[day];
}

// One day's loop block appended to the page; false, and the page as it
// was, when it would not fit in the room left. `fields` holds what the
// month's days share (their era, when it is one) and is given the day's own.
bool appendDayBlock(QString &page, const DayExpansion &how, const diary::Entry &entry, int day, QDate date,
                    const QString &weekday, DayFields &fields)
{
    const qsizetype room = roomLeft(page);
    std::optional<ShownBody> body = how.loopShowsBody ? shownBody(how, entry.Body, room) : ShownBody();
    if (!body)
        return false;
    // Pictures of the day: each marker becomes the page's <img> line. A
    // marker opens with '[', so a body without one is left as it is.
    if (body->holdsBracket()) {
        body = ShownBody::asItStands(withPictureTags(body->text(), how.setFolder));
        if (body->size() > room)
            return false;
    }
    std::optional<QString> title = how.options.convertRuby ? rubyToHtml(entry.Title, room) : entry.Title;
    if (!title)
        return false;
    fields.Title = std::move(*title);
    fields.Day = dayNumberText(day);
    fields.weekday = weekday;
    if (!how.oneEra) {
        EraFields era = eraFieldsOf(date);
        fields.eraName = std::move(era.eraName);
        fields.eraYear = std::move(era.eraYear);
    }
    return how.loop.appendTo(page, fields, *body, how.month, room);
}

// Appends one loop block for every day number 1 to 31 (all of them, in every
// month) whose entry file exists, in the page's day order.
Status appendDayBlocks(QString &page, const fs::path &setFolder, QDate firstOfMonth,
                       const settings::FormatSettings &settings, const RenderOptions &options, const MonthFields &month,
                       const WeekdayNames &names)
{
    const Result<MonthEntryFiles> files = MonthEntryFiles::list(diary::monthFolderPath(setFolder, firstOfMonth));
    if (!files)
        return files.failure();
    LoopTemplate loop(settings.Loop);
    // Eras begin on a day and never end before one that follows: the same
    // era on day 1 and on day 31 (which a short month counts on into the
    // next) is the era of every day between.
    const EraFields firstEra = eraFieldsOf(firstOfMonth);
    const EraFields lastEra = eraFieldsOf(firstOfMonth.addDays(30));
    const bool oneEra = firstEra.eraName == lastEra.eraName && firstEra.eraYear == lastEra.eraYear;
    const DayExpansion how{setFolder,
                           settings,
                           options,
                           settings.Loop.contains(QStringLiteral("%S")),
                           month,
                           loop,
                           oneEra};
    DayFields fields;
    if (oneEra) {
        fields.eraName = firstEra.eraName;
        fields.eraYear = firstEra.eraYear;
    }
    for (int step = 0; step < 31; ++step) {
        const int day = settings.Reverse ? 31 - step : step + 1;
        if (!files.value().days().test(static_cast<size_t>(day)))
            continue;
        // By the entry path rule: a day such as 31 April has no QDate, yet
        // its file is rendered like any other.
        Result<diary::Entry> entry = files.value().read(day);
        if (!entry)
            return entry.failure();
        // A day the month does not have counts on into the next month.
        const QDate date = firstOfMonth.addDays(day - 1);
        if (!appendDayBlock(page, how, entry.value(), day, date, names.of(date), fields))
            return fileFailure(Problem::EntryTooLarge, files.value().pathOf(day));
    }
    return Status::success();
}

// Header and footer, each as far as the page still has room.
Status appendPart(QString &page, Problem tooLarge, const QString &templateText, const MonthFields &month)
{
    std::optional<QString> text = expandHeaderOrFooter(templateText, month, roomLeft(page));
    if (!text)
        return problemFailure(tooLarge);
    page += *text;
    return Status::success();
}

Result<QString> renderPage(const fs::path &setFolder, const settings::FormatSettings &settings, QDate firstOfMonth,
                           const RenderOptions &options, const MonthPageNames &pageNames, const WeekdayNames &names,
                           const fs::path &pagePath)
{
    const EraFields era = eraFieldsOf(firstOfMonth);
    const MonthFields fields{QString::number(firstOfMonth.year()), QString::number(firstOfMonth.month()),
                             pageNames.previousPageName, pageNames.nextPageName, era.eraName, era.eraYear};
    QString page;
    // Room for a month of entries of a couple of thousand characters each,
    // made once: growing the page block by block copied it again and again.
    page.reserve(settings.Header.size() + settings.Footer.size() + 31 * (settings.Loop.size() + 2048));
    if (Status header = appendPart(page, Problem::HeaderTooLarge, settings.Header, fields); !header)
        return header;
    if (Status days = appendDayBlocks(page, setFolder, firstOfMonth, settings, options, fields, names); !days)
        return days;
    if (Status footer = appendPart(page, Problem::FooterTooLarge, settings.Footer, fields); !footer)
        return footer;
    if (Status written = text::writeText(pagePath, page); !written)
        return written;
    return pageNames.pageName;
}

}  // namespace

MonthPageNames monthPageNamesFor(int year, int month)
{
    return MonthPageNames{
        diary::MonthKey(year, month),
        pageName(year, month),
        month == 1 ? pageName(year - 1, 12) : pageName(year, month - 1),
        month == 12 ? pageName(year + 1, 1) : pageName(year, month + 1),
    };
}

Result<QString> RenderMonthPage(const fs::path &setFolder, const settings::FormatSettings &settings, int year,
                                int month, const WeekdayNames &names, const RenderOptions &options)
{
    return renderMonthPageTo(setFolder, settings, year, month, names,
                             setFolder / monthPageNamesFor(year, month).pageName.toStdString(), options);
}

Result<QString> renderMonthPageTo(const fs::path &setFolder, const settings::FormatSettings &settings, int year,
                                  int month, const WeekdayNames &names, const fs::path &pagePath,
                                  const RenderOptions &options)
{
    const QDate firstOfMonth(year, month, 1);
    if (!firstOfMonth.isValid())
        return problemFailure(Problem::MonthNotInCalendar);
    const MonthPageNames pageNames = monthPageNamesFor(year, month);
    // The sizes are checked before each text is built, so this is memory
    // short for a page within the limit: a failure like any other, never an
    // exception into the window's event loop. What was built is freed by now.
    try {
        return renderPage(setFolder, settings, firstOfMonth, options, pageNames, names, pagePath);
    } catch (const std::bad_alloc &) {
        return fileFailure(Problem::OutOfMemory, pagePath);
    }
}

}  // namespace vorendel::output
