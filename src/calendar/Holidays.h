#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vorendel::calendar {

// A national holiday of Japan (振替休日 and 国民の休日 included) on one day.
struct Holiday {
    QDate date;
    QString name;
    // Past the Cabinet Office's published list the day is worked out by the
    // rules of the law in force, and may still change.
    bool provisional = false;
    bool operator==(const Holiday &) const = default;
};

// The first year of the Cabinet Office's list; before it no day is taken for
// a holiday.
constexpr int FirstHolidayYear = 1955;

// The holiday on the date, or nothing: from the published list for its
// years (the law of 1948 for 1955 to 1969, HolidayTable from 1970), by the
// rules for the later ones.
std::optional<Holiday> holidayOn(QDate date);

// Every holiday of one year, in date order, as holidayOn gives them.
std::vector<Holiday> holidaysOfYear(int year);

// The holidays of one year as the rules of the law give them (from 2007 on,
// the 振替休日 rule of that year; before it, nothing): the fixed days, the
// Mondays of the Happy Monday law, the equinox days from the usual formula,
// the 振替休日 (a holiday on a Sunday moves to the next day that is none)
// and the 国民の休日 (a day between two holidays). Named as the published
// list names them ("山の日 振替休日", "休日"), none marked provisional. One-off
// days of special laws (2019's, the Olympic moves of 2020 and 2021) are in
// the published list only.
std::vector<Holiday> ruleHolidaysOfYear(int year);

// The published holidays of one year from 1955 to 1969, before the table
// (nothing for any other year): the days of the law of 1948 with the changes
// of 1966, the equinox days as the list has them, the one-off day of 1959.
std::vector<Holiday> earlyHolidaysOfYear(int year);

// The day of 春分 and 秋分 in March and September, by the formula that holds
// from 1980 to 2099.
int springEquinoxDay(int year);
int autumnEquinoxDay(int year);

}  // namespace vorendel::calendar
