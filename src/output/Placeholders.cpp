#include "Placeholders.h"

namespace vorendel::output {
namespace {

const QString YearMark = QStringLiteral("%Y");
const QString MonthMark = QStringLiteral("%M");
const QString PreviousMark = QStringLiteral("%B");
const QString NextMark = QStringLiteral("%N");
const QString DayMark = QStringLiteral("%D");
const QString WeekdayMark = QStringLiteral("%W");
const QString TitleMark = QStringLiteral("%T");
const QString BodyMark = QStringLiteral("%S");
const QString LineBreak = QStringLiteral("\r\n");
const QString LineBreakMark = QStringLiteral("<BR>");

// Every occurrence of `what`, found left to right without overlap, becomes
// `with`; the inserted text is not searched again. The scan looks for the
// first character with a vectorised search and checks the rest there, which
// is much cheaper than a general substring search for a two-character
// placeholder in a block that holds a whole entry.
void replaceEach(QString &text, const QString &what, const QString &with)
{
    const QStringView whole(text);
    const auto next = [&](qsizetype from) {
        for (qsizetype at = whole.indexOf(what.front(), from); at >= 0; at = whole.indexOf(what.front(), at + 1))
            if (whole.sliced(at).startsWith(what))
                return at;
        return qsizetype(-1);
    };
    qsizetype found = next(0);
    if (found < 0)
        return;  // the common case: no copy at all
    QString result;
    result.reserve(text.size() + with.size());
    qsizetype from = 0;
    for (; found >= 0; found = next(from)) {
        result.append(whole.sliced(from, found - from)).append(with);
        from = found + what.size();
    }
    result.append(whole.sliced(from));
    text = std::move(result);
}

}  // namespace

void ReplacePlaceholder(QString &text, const QString &placeholder, const QString &value)
{
    replaceEach(text, placeholder, value);
}

QString ExpandHeaderOrFooter(const QString &templateText, const MonthFields &month)
{
    QString text = templateText;
    ReplacePlaceholder(text, MonthMark, month.Month);
    ReplacePlaceholder(text, YearMark, month.Year);
    ReplacePlaceholder(text, PreviousMark, month.PreviousPageName);
    ReplacePlaceholder(text, NextMark, month.NextPageName);
    return text;
}

QString ExpandLoop(const QString &loop, const DayFields &day, const MonthFields &month)
{
    QString text = loop;
    ReplacePlaceholder(text, BodyMark, day.BodyText);
    ReplacePlaceholder(text, TitleMark, day.Title);
    ReplacePlaceholder(text, DayMark, day.Day);
    ReplacePlaceholder(text, MonthMark, month.Month);
    ReplacePlaceholder(text, YearMark, month.Year);
    ReplacePlaceholder(text, WeekdayMark, day.Weekday);
    return text;
}

QString BodyText(const QString &body, bool returnToBR)
{
    if (!returnToBR)
        return body;
    QString text = body;
    replaceEach(text, LineBreak, LineBreakMark);
    // A lone LF left now ends a line of a file made by another tool.
    text.replace(QLatin1Char('\n'), LineBreakMark);
    return text;
}

}  // namespace vorendel::output
