#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace vorendel::calendar {

// A date's year in the Japanese era count: the era's name and its year,
// 1 for the year the era began in.
struct EraYear {
    QString era;
    int year = 0;
    bool operator==(const EraYear &) const = default;
};

// The era of the date, which changes on the exact day a new one began:
// 明治 from 1868-01-25 (the Gregorian day of 明治元年1月1日), 大正 from
// 1912-07-30, 昭和 from 1926-12-25, 平成 from 1989-01-08, 令和 from
// 2019-05-01. Before 明治 there is none.
std::optional<EraYear> eraYearOf(QDate date);

// The era year as written: 元年 for the first year, then the number (2, 3, …).
QString eraYearNumber(int year);

// "2004年（平成16年）", "2019年（令和元年）"; the year alone before 明治.
QString yearWithEraYear(QDate date);

}  // namespace vorendel::calendar
