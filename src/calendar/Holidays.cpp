/*
 * Picks the source of a year's holidays by comparing it with the table's bounds:
 * earlyHolidaysOfYear before them, PublishedHolidays within them, ruleHolidaysOfYear after them.
 * For a single date holidayOn searches the table directly, and goes through holidaysOfYear for
 * years outside it. Both searches are binary, so the table must stay in ascending date order.
 */
#include "Holidays.h"

#include "HolidayTable.h"

#include <algorithm>

namespace vorendel::calendar {
namespace {

int dateNumber(QDate date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

QDate numberDate(int number)
{
    // 20240506 splits into 2024, then 202405 % 100 = 5, then 6.
    return QDate(number / 10000, number / 100 % 100, number % 100);
}

const PublishedHoliday *tableEnd()
{
    return PublishedHolidays + PublishedHolidayCount;
}

}  // namespace

std::vector<Holiday> holidaysOfYear(int year)
{
    if (year < FirstPublishedYear)
        return earlyHolidaysOfYear(year);
    if (year > LastPublishedYear) {
        std::vector<Holiday> days = ruleHolidaysOfYear(year);
        for (Holiday &day : days)
            day.provisional = true;
        return days;
    }
    const auto byDate = [](const PublishedHoliday &day, int number) { return day.date < number; };
    std::vector<Holiday> days;
    // For 2024 the bounds are 20240000, below any real date of that year, and 20250000, below any
    // of the next.
    for (auto day = std::lower_bound(PublishedHolidays, tableEnd(), year * 10000, byDate);
         day != tableEnd() && day->date < (year + 1) * 10000; ++day)
        days.push_back({numberDate(day->date), QString::fromUtf16(day->name), false});
    return days;
}

std::optional<Holiday> holidayOn(QDate date)
{
    if (!date.isValid() || date.year() < FirstHolidayYear)
        return std::nullopt;
    if (date.year() >= FirstPublishedYear && date.year() <= LastPublishedYear) {
        const int number = dateNumber(date);
        const auto day = std::lower_bound(PublishedHolidays, tableEnd(), number,
                                          [](const PublishedHoliday &day, int number) { return day.date < number; });
        // On an ordinary day the search lands on the next holiday or on the end, which must be
        // ruled out before it is read.
        if (day == tableEnd() || day->date != number)
            return std::nullopt;
        return Holiday{date, QString::fromUtf16(day->name), false};
    }
    for (const Holiday &day : holidaysOfYear(date.year()))
        if (day.date == date)
            return day;
    return std::nullopt;
}

}  // namespace vorendel::calendar
