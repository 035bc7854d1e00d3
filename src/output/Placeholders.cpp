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

}  // namespace

void ReplacePlaceholder(QString &text, const QString &placeholder, const QString &value)
{
    // QString::replace collects the matches in the text as it stands and
    // resumes after each inserted value: exactly one pass.
    text.replace(placeholder, value, Qt::CaseSensitive);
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
    text.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
    return text;
}

}  // namespace vorendel::output
