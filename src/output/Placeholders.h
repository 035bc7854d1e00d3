#pragma once

#include "WeekdayNames.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vorendel::output {

// What the header and the footer receive: the same for every block of a page.
struct MonthFields {
    QString Year;
    QString Month;
    QString previousPageName;
    QString nextPageName;
    // "%G" and "%E": the era of the month's first day, as "%Y" is its year;
    // empty before 明治.
    QString eraName = {};
    QString eraYear = {};
};

// What one loop block receives besides the month's fields.
struct DayFields {
    QString bodyText;
    QString Title;
    QString Day;
    QString weekday;
    // "%G" and "%E" in a loop block: the era of the block's own day, so the
    // days of a month in which the era changed each show their own.
    QString eraName = {};
    QString eraYear = {};
};

// The era fields of a date (calendar::eraYearOf): the era's name and its
// year ("元年", "2", …), both empty before 明治.
struct EraFields {
    QString eraName;
    QString eraYear;
};
EraFields eraFieldsOf(QDate date);

// Every expansion below is given the most characters its result may hold.
// A pass knows its result's length before it builds it (the text's length
// plus, for each occurrence, the value's length less the placeholder's), so
// a text that would pass the limit is refused before anything is allocated:
// the function gives nullopt (or false) and leaves the text as it was. A
// pass never gives a longer text than its limit, even when a later pass
// would shrink it again.

// One left-to-right pass: every occurrence, matched exactly and without
// overlap, is replaced; the inserted value is not searched by this pass,
// though later passes see it. Stored titles rely on that order.
[[nodiscard]] bool replacePlaceholder(QString &text, const QString &placeholder, const QString &value,
                                      qsizetype limit);

// Header and footer: "%M", "%Y", "%B", "%N", then "%G" and "%E", in that order.
std::optional<QString> expandHeaderOrFooter(const QString &templateText, const MonthFields &month, qsizetype limit);

// Loop: "%S", "%T", "%D", "%M", "%Y", "%W", then "%G" and "%E", in that
// order, so a title's or body's own "%D" or "%W" is expanded and a body's
// "%T" receives the title. The era comes last: a text without "%G" or "%E"
// expands as it did before they existed.
std::optional<QString> expandLoop(const QString &loop, const DayFields &day, const MonthFields &month,
                                  qsizetype limit);
// The same block appended to `page`, with no copy of its own: false, and
// the page as it was, when the block would pass `limit`.
[[nodiscard]] bool appendExpandedLoop(QString &page, const QString &loop, const DayFields &day,
                                      const MonthFields &month, qsizetype limit);

// A stored title as a loop block shows it on its day: what "%T" receives,
// the title's own "%D", "%M", "%Y", "%W", "%G" and "%E" then expanded, as expandLoop
// does ("%M月%D日(%W)の日記" reads "4月3日(土曜日)の日記"). For the windows
// that show a title outside a page.
QString titleAsPageShows(const QString &title, QDate date, const WeekdayNames &names);

// The body as "%S" inserts it (ShownBody), as a string of its own.
std::optional<QString> pageBodyText(const QString &body, bool returnToBR, qsizetype limit);

}  // namespace vorendel::output
