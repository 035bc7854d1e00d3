/*
 * Checks the conversion of Gregorian dates to Japanese era years, as full year text from a table
 * of boundary days and as separate name and number. Dates before the first era here, and invalid
 * dates, have no era year.
 */
#include "calendar/Eras.h"

#include <gtest/gtest.h>

using namespace vorendel::calendar;

namespace {

struct EraCase {
    QDate date;
    // UTF-8 text; without an era it is the bare year, as for 1868-01-24.
    const char *yearText;  // yearWithEraYear
};

// Each era begins on its exact day; the day before is the last of the era before.
const EraCase EraCases[] = {
    {QDate(1868, 1, 24), "1868年"},
    {QDate(1868, 1, 25), "1868年（明治元年）"},
    {QDate(1869, 1, 1), "1869年（明治2年）"},
    {QDate(1912, 7, 29), "1912年（明治45年）"},
    {QDate(1912, 7, 30), "1912年（大正元年）"},
    {QDate(1926, 12, 24), "1926年（大正15年）"},
    {QDate(1926, 12, 25), "1926年（昭和元年）"},
    {QDate(1989, 1, 7), "1989年（昭和64年）"},
    {QDate(1989, 1, 8), "1989年（平成元年）"},
    {QDate(2004, 4, 3), "2004年（平成16年）"},
    {QDate(2019, 4, 30), "2019年（平成31年）"},
    {QDate(2019, 5, 1), "2019年（令和元年）"},
    {QDate(2020, 1, 1), "2020年（令和2年）"},
    {QDate(2025, 12, 31), "2025年（令和7年）"},
};

}  // namespace

TEST(ErasTest, eachEraBeginsOnItsDayWithItsFirstYearAsGannen)
{
    for (const EraCase &example : EraCases)
        EXPECT_EQ(yearWithEraYear(example.date), QString::fromUtf8(example.yearText)) << example.date.toString().toStdString();
}

TEST(ErasTest, givesTheEraNameAndNumberApart)
{
    EXPECT_EQ(eraYearOf(QDate(2019, 5, 1)), (EraYear{QStringLiteral("令和"), 1}));
    // The era's first calendar year counts as 1 however short it is: Showa began in 1926, so 1989
    // - 1926 + 1 = 64.
    EXPECT_EQ(eraYearOf(QDate(1989, 1, 7)), (EraYear{QStringLiteral("昭和"), 64}));
    EXPECT_EQ(eraYearOf(QDate(1868, 1, 24)), std::nullopt);
    EXPECT_EQ(eraYearOf(QDate()), std::nullopt);
    // The first year comes with its 年 included, later years as bare digits.
    EXPECT_EQ(eraYearNumber(1), QStringLiteral("元年"));
    EXPECT_EQ(eraYearNumber(2), QStringLiteral("2"));
    EXPECT_EQ(eraYearNumber(31), QStringLiteral("31"));
}
