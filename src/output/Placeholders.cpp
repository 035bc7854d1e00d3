/*
 * Fills the marks of templates with a month's and a day's values. An Expansion wraps a PieceText
 * and runs one pass per mark; what a pass puts in is open to the later passes, so the order of the
 * calls decides the result. Once a pass would go over the limit, fits stays false, the rest are
 * skipped and no text is given out. The pieces view the template and the values, so both must live
 * until the text is copied out.
 */
#include "Placeholders.h"

#include "MarkReplacement.h"
#include "MonthPageRenderer.h"
#include "PieceText.h"
#include "ShownBody.h"
#include "calendar/Eras.h"

namespace vorendel::output {
namespace {

// Each mark is '%' and one letter, as PieceText::replace matches mark[1] after a '%' and cuts two
// characters.
const QString YearMark = QStringLiteral("%Y");
const QString MonthMark = QStringLiteral("%M");
const QString PreviousMark = QStringLiteral("%B");
const QString NextMark = QStringLiteral("%N");
const QString DayMark = QStringLiteral("%D");
const QString WeekdayMark = QStringLiteral("%W");
const QString TitleMark = QStringLiteral("%T");
const QString BodyMark = QStringLiteral("%S");
const QString EraMark = QStringLiteral("%G");
const QString EraYearMark = QStringLiteral("%E");

// The passes of one expansion, in order, over the text as pieces. A text
// over the limit from the start is refused.
class Expansion {
public:
    Expansion(const QString &templateText, qsizetype limit)
        : text(templateText), limit(limit), fits(templateText.size() <= limit)
    {
    }

    Expansion &pass(const QString &mark, const QString &value)
    {
        // A failed replace leaves the pieces unusable, so it is not called again once fits is
        // false.
        fits = fits && text.replace(mark, value, limit);
        return *this;
    }

    bool appendTo(QString &out)
    {
        if (fits)
            text.appendTo(out);
        return fits;
    }

    std::optional<QString> result()
    {
        if (!fits)
            return std::nullopt;
        QString joined;
        // size() is exact after the passes, so the join needs no regrowth.
        joined.reserve(text.size());
        text.appendTo(joined);
        return joined;
    }

private:
    PieceText text;
    qsizetype limit;
    bool fits;
};

// The loop's passes: "%S", "%T", "%D", "%M", "%Y", "%W", "%G", "%E".
void passLoopMarks(Expansion &expansion, const DayFields &day, const MonthFields &month)
{
    // A body "see %T" with the title "%D日" on the 3rd becomes "see %D日", then "see 3日". A "%S" in
    // a title stays as written, since its pass is over.
    expansion.pass(BodyMark, day.bodyText)
        .pass(TitleMark, day.Title)
        .pass(DayMark, day.Day)
        .pass(MonthMark, month.Month)
        .pass(YearMark, month.Year)
        .pass(WeekdayMark, day.weekday)
        .pass(EraMark, day.eraName)
        .pass(EraYearMark, day.eraYear);
}

}  // namespace

bool replacePlaceholder(QString &text, const QString &placeholder, const QString &value, qsizetype limit)
{
    return replaceEach(text, placeholder, value, limit);
}

std::optional<QString> expandHeaderOrFooter(const QString &templateText, const MonthFields &month, qsizetype limit)
{
    return Expansion(templateText, limit)
        .pass(MonthMark, month.Month)
        .pass(YearMark, month.Year)
        .pass(PreviousMark, month.previousPageName)
        .pass(NextMark, month.nextPageName)
        .pass(EraMark, month.eraName)
        .pass(EraYearMark, month.eraYear)
        .result();
}

std::optional<QString> expandLoop(const QString &loop, const DayFields &day, const MonthFields &month,
                                  qsizetype limit)
{
    Expansion expansion(loop, limit);
    passLoopMarks(expansion, day, month);
    return expansion.result();
}

bool appendExpandedLoop(QString &page, const QString &loop, const DayFields &day, const MonthFields &month,
                        qsizetype limit)
{
    // The limit bounds the block alone; what page already holds is not counted.
    Expansion expansion(loop, limit);
    passLoopMarks(expansion, day, month);
    return expansion.appendTo(page);
}

QString titleAsPageShows(const QString &title, QDate date, const WeekdayNames &names)
{
    const EraFields era = eraFieldsOf(date);
    const DayFields day{{}, title, QString::number(date.day()), names.of(date), era.eraName, era.eraYear};
    // The loop passes read neither the page names nor the month's era, so these stay empty.
    const MonthFields month{QString::number(date.year()), QString::number(date.month()), {}, {}};
    // A title too long for a page is shown as it is stored.
    return expandLoop(TitleMark, day, month, MaxPageLength).value_or(title);
}

EraFields eraFieldsOf(QDate date)
{
    const std::optional<calendar::EraYear> era = calendar::eraYearOf(date);
    // Empty fields make "%G" and "%E" vanish from the text.
    if (!era)
        return {};
    return EraFields{era->era, calendar::eraYearNumber(era->year)};
}

std::optional<QString> pageBodyText(const QString &body, bool returnToBR, qsizetype limit)
{
    const std::optional<ShownBody> shown = ShownBody::of(body, returnToBR, limit);
    if (!shown)
        return std::nullopt;
    return shown->text();
}

}  // namespace vorendel::output
