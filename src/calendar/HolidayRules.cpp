#include "Holidays.h"

#include <algorithm>
#include <cmath>

namespace vorendel::calendar {
namespace {

// The rules below are those of the law as amended in 2005 (in force from
// 2007), with the changes of later years written in.
constexpr int FirstRuleYear = 2007;

// The nth Monday of the month (Happy Monday).
QDate nthMonday(int year, int month, int nth)
{
    const QDate first(year, month, 1);
    const int toMonday = (Qt::Monday - first.dayOfWeek() + 7) % 7;
    return first.addDays(toMonday + 7 * (nth - 1));
}

double equinoxShift(int year)
{
    return 0.242194 * (year - 1980) - std::floor((year - 1980) / 4.0);
}

// The holidays the law names, without the days they make holidays too.
std::vector<Holiday> namedHolidays(int year)
{
    std::vector<Holiday> days;
    const auto add = [&](QDate date, const char16_t *name) { days.push_back({date, QString::fromUtf16(name), false}); };
    add(QDate(year, 1, 1), u"元日");
    add(nthMonday(year, 1, 2), u"成人の日");
    add(QDate(year, 2, 11), u"建国記念の日");
    if (year >= 2020)
        add(QDate(year, 2, 23), u"天皇誕生日");
    add(QDate(year, 3, springEquinoxDay(year)), u"春分の日");
    add(QDate(year, 4, 29), u"昭和の日");
    add(QDate(year, 5, 3), u"憲法記念日");
    add(QDate(year, 5, 4), u"みどりの日");
    add(QDate(year, 5, 5), u"こどもの日");
    // 2020 and 2021 moved 海の日, スポーツの日 and 山の日 for the Olympic Games.
    const bool olympicYear = year == 2020 || year == 2021;
    if (!olympicYear)
        add(nthMonday(year, 7, 3), u"海の日");
    if (year >= 2016 && !olympicYear)
        add(QDate(year, 8, 11), u"山の日");
    add(nthMonday(year, 9, 3), u"敬老の日");
    add(QDate(year, 9, autumnEquinoxDay(year)), u"秋分の日");
    if (year < 2020)
        add(nthMonday(year, 10, 2), u"体育の日");
    else if (!olympicYear)
        add(nthMonday(year, 10, 2), u"スポーツの日");
    add(QDate(year, 11, 3), u"文化の日");
    add(QDate(year, 11, 23), u"勤労感謝の日");
    if (year <= 2018)
        add(QDate(year, 12, 23), u"天皇誕生日");
    std::sort(days.begin(), days.end(), [](const Holiday &a, const Holiday &b) { return a.date < b.date; });
    return days;
}

bool holds(const std::vector<Holiday> &days, QDate date)
{
    return std::any_of(days.begin(), days.end(), [&](const Holiday &day) { return day.date == date; });
}

}  // namespace

int springEquinoxDay(int year)
{
    return static_cast<int>(std::floor(20.8431 + equinoxShift(year)));
}

int autumnEquinoxDay(int year)
{
    return static_cast<int>(std::floor(23.2488 + equinoxShift(year)));
}

std::vector<Holiday> ruleHolidaysOfYear(int year)
{
    if (year < FirstRuleYear)
        return {};
    const std::vector<Holiday> named = namedHolidays(year);
    std::vector<Holiday> days = named;
    // 国民の休日: a day that is no holiday itself, between two named ones.
    for (const Holiday &day : named) {
        const QDate between = day.date.addDays(1);
        if (!holds(named, between) && holds(named, between.addDays(1)) && between.dayOfWeek() != Qt::Sunday)
            days.push_back({between, QStringLiteral("休日"), false});
    }
    // 振替休日: a named holiday on a Sunday makes the next day that is no
    // holiday one.
    for (const Holiday &day : named) {
        if (day.date.dayOfWeek() != Qt::Sunday)
            continue;
        QDate next = day.date.addDays(1);
        while (holds(days, next))
            next = next.addDays(1);
        // Named after the holiday it follows, as the list names it: the
        // Sunday 憲法記念日 of 2009 gives "こどもの日 振替休日" on the 6th.
        const auto before = std::find_if(days.begin(), days.end(),
                                         [&](const Holiday &other) { return other.date == next.addDays(-1); });
        days.push_back({next, before->name + QStringLiteral(" 振替休日"), false});
    }
    std::sort(days.begin(), days.end(), [](const Holiday &a, const Holiday &b) { return a.date < b.date; });
    // A 振替休日 of 31 December would belong to the next year.
    std::erase_if(days, [&](const Holiday &day) { return day.date.year() != year; });
    return days;
}

}  // namespace vorendel::calendar
