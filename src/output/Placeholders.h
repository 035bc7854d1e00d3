#pragma once

#include <QString>

namespace vorendel::output {

// What the header and the footer receive: the same for every block of a page.
struct MonthFields {
    QString Year;
    QString Month;
    QString PreviousPageName;
    QString NextPageName;
};

// What one loop block receives besides the month's fields.
struct DayFields {
    QString BodyText;
    QString Title;
    QString Day;
    QString Weekday;
};

// One left-to-right pass: every occurrence, matched exactly and without
// overlap, is replaced; the inserted value is not searched by this pass,
// though later passes see it. Stored titles rely on that order.
void ReplacePlaceholder(QString &text, const QString &placeholder, const QString &value);

// Header and footer: "%M", "%Y", "%B", "%N" in that order.
QString ExpandHeaderOrFooter(const QString &templateText, const MonthFields &month);

// Loop: "%S", "%T", "%D", "%M", "%Y", "%W" in that order, so a title's or
// body's own "%D" or "%W" is expanded and a body's "%T" receives the title.
QString ExpandLoop(const QString &loop, const DayFields &day, const MonthFields &month);

// The body as "%S" inserts it: with ReturnToBR each line break becomes
// "<BR>", CR LF and the lone LF of a file made by another tool alike.
QString BodyText(const QString &body, bool returnToBR);

}  // namespace vorendel::output
