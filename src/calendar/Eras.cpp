/*
 * Finds a date's era in a table of first days and writes the year with it. Era years count
 * calendar years, so the number steps up on 1 January, not on the day the era began.
 */
#include "Eras.h"

#include <iterator>

namespace vorendel::calendar {
namespace {

struct Era {
    int year, month, day;
    const char16_t *name;
};

// Newest first, so the first one begun by the date is its era.
constexpr Era Eras[] = {
    {2019, 5, 1, u"令和"}, {1989, 1, 8, u"平成"}, {1926, 12, 25, u"昭和"}, {1912, 7, 30, u"大正"}, {1868, 1, 25, u"明治"},
};

}  // namespace

std::optional<EraYear> eraYearOf(QDate date)
{
    if (!date.isValid())
        return std::nullopt;
    // 1989-01-07 is before 平成 and falls through to 昭和: 1989 - 1926 + 1 = 64. The next day gives 平成
    // 1.
    for (const Era &era : Eras)
        if (date >= QDate(era.year, era.month, era.day))
            return EraYear{QString::fromUtf16(era.name), date.year() - era.year + 1};
    return std::nullopt;
}

QString eraYearNumber(int year)
{
    return year == 1 ? QStringLiteral("元年") : QString::number(year);
}

QString yearWithEraYear(QDate date)
{
    QString text = QString::number(date.year()) + u'年';
    if (const std::optional<EraYear> era = eraYearOf(date))
        text += u'（' + era->era + (era->year == 1 ? QStringLiteral("元年") : QString::number(era->year) + u'年') + u'）';
    return text;
}

}  // namespace vorendel::calendar
