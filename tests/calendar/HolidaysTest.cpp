#include "calendar/HolidayTable.h"
#include "calendar/Holidays.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>

using namespace vorendel::calendar;

namespace {

std::set<QDate> datesOf(const std::vector<Holiday> &days)
{
    std::set<QDate> dates;
    for (const Holiday &day : days)
        dates.insert(day.date);
    return dates;
}

// The holidays of the years given as Debian's python3-holidays (0.10)
// counts them: an independent source, not made from our table.
std::map<int, std::set<QDate>> pythonHolidays(int first, int last)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import holidays,sys\n"
                                 "for d in sorted(holidays.Japan(years=range(%1, %2))): print(d.isoformat())\n")
                      .arg(first)
                      .arg(last + 1)});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    std::map<int, std::set<QDate>> years;
    for (const QByteArray &line : python.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) {
            const QDate date = QDate::fromString(QString::fromLatin1(line), Qt::ISODate);
            years[date.year()].insert(date);
        }
    return years;
}

// "2009-09-22 休日", one a day, for readable differences.
std::vector<std::string> listed(const std::vector<Holiday> &days)
{
    std::vector<std::string> lines;
    for (const Holiday &day : days)
        lines.push_back((day.date.toString(Qt::ISODate) + u' ' + day.name + (day.provisional ? QStringLiteral(" ?") : QString()))
                            .toStdString());
    return lines;
}

}  // namespace

TEST(HolidaysTest, thePublishedYearsAgreeWithPythonHolidays)
{
    ASSERT_EQ(FirstHolidayYear, 1955);
    ASSERT_EQ(FirstPublishedYear, 1970);
    ASSERT_GE(LastPublishedYear, 2026);
    const std::map<int, std::set<QDate>> python = pythonHolidays(FirstHolidayYear, LastPublishedYear);
    ASSERT_FALSE(python.empty()) << "python3-holidays (tools/packages.txt) did not answer";
    // Where python3-holidays 0.10 is known to be wrong: the one-off days of
    // their own laws and the Olympic moves of 2021 came after it or are
    // missing there, as are two 振替休日 (1974-05-06, 2025-02-24); it has
    // 建国記念の日 before 1967, when the day was first kept.
    const std::set<QDate> onlyOurs = {QDate(1959, 4, 10), QDate(1974, 5, 6),  QDate(1989, 2, 24), QDate(1990, 11, 12),
                                      QDate(1993, 6, 9),  QDate(2021, 7, 22), QDate(2021, 7, 23), QDate(2021, 8, 8),
                                      QDate(2021, 8, 9),  QDate(2025, 2, 24)};
    std::set<QDate> onlyPython = {QDate(2021, 7, 19), QDate(2021, 8, 11), QDate(2021, 10, 11)};
    for (int year = FirstHolidayYear; year < 1967; ++year)
        onlyPython.insert(QDate(year, 2, 11));
    for (int year = FirstHolidayYear; year <= LastPublishedYear; ++year) {
        std::set<QDate> ours = datesOf(holidaysOfYear(year));
        std::set<QDate> theirs = python.count(year) ? python.at(year) : std::set<QDate>();
        for (const QDate &date : onlyOurs)
            if (date.year() == year) {
                EXPECT_TRUE(holidayOn(date).has_value()) << date.toString(Qt::ISODate).toStdString();
                ours.erase(date);
            }
        for (const QDate &date : onlyPython)
            theirs.erase(date);
        EXPECT_EQ(ours, theirs) << year;
    }
}

TEST(HolidaysTest, knownDaysOfTheSubstituteAndCitizensRulesAndSpecialLaws)
{
    const std::pair<QDate, const char *> known[] = {
        {QDate(2019, 4, 30), "休日"},                // between 昭和の日 and the accession, under the special law
        {QDate(2019, 5, 1), "休日（祝日扱い）"},
        {QDate(2019, 5, 2), "休日"},
        {QDate(2019, 5, 6), "こどもの日 振替休日"},
        {QDate(2020, 7, 24), "スポーツの日"},        // moved for the Olympic Games
        {QDate(2021, 7, 23), "スポーツの日"},
        {QDate(2021, 8, 9), "山の日 振替休日"},
        {QDate(2009, 9, 22), "休日"},                // 国民の休日 between 敬老の日 and 秋分の日
        {QDate(2020, 2, 24), "天皇誕生日 振替休日"},
    };
    for (const auto &[date, name] : known) {
        const std::optional<Holiday> holiday = holidayOn(date);
        ASSERT_TRUE(holiday.has_value()) << date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(holiday->name, QString::fromUtf8(name));
        EXPECT_FALSE(holiday->provisional);
    }
    EXPECT_FALSE(holidayOn(QDate(2020, 10, 12)).has_value());  // スポーツの日 was moved away
    EXPECT_FALSE(holidayOn(QDate(2019, 12, 23)).has_value());  // no 天皇誕生日 in 2019
}

TEST(HolidaysTest, theYearsBeforeTheTableKeepTheLawOf1948)
{
    const char *const year1959[] = {
        "1959-01-01 元日",       "1959-01-15 成人の日",     "1959-03-21 春分の日",   "1959-04-10 結婚の儀",
        "1959-04-29 天皇誕生日", "1959-05-03 憲法記念日",   "1959-05-05 こどもの日", "1959-09-24 秋分の日",
        "1959-11-03 文化の日",   "1959-11-23 勤労感謝の日",
    };
    const char *const year1967[] = {
        "1967-01-01 元日",       "1967-01-15 成人の日",   "1967-02-11 建国記念の日", "1967-03-21 春分の日",
        "1967-04-29 天皇誕生日", "1967-05-03 憲法記念日", "1967-05-05 こどもの日",   "1967-09-15 敬老の日",
        "1967-09-24 秋分の日",   "1967-10-10 体育の日",   "1967-11-03 文化の日",     "1967-11-23 勤労感謝の日",
    };
    EXPECT_EQ(listed(holidaysOfYear(1959)), std::vector<std::string>(std::begin(year1959), std::end(year1959)));
    EXPECT_EQ(listed(holidaysOfYear(1967)), std::vector<std::string>(std::begin(year1967), std::end(year1967)));
    EXPECT_EQ(holidayOn(QDate(1960, 3, 20)), (Holiday{QDate(1960, 3, 20), QStringLiteral("春分の日"), false}));
    EXPECT_EQ(holidayOn(QDate(1966, 9, 15)), (Holiday{QDate(1966, 9, 15), QStringLiteral("敬老の日"), false}));
    EXPECT_EQ(holidayOn(QDate(1955, 1, 1)), (Holiday{QDate(1955, 1, 1), QStringLiteral("元日"), false}));
    const QDate noHoliday[] = {
        QDate(1965, 9, 15),   // 敬老の日 came in 1966
        QDate(1966, 2, 11),   // 建国記念の日 in 1967
        QDate(1969, 11, 24),  // 勤労感謝の日 was a Sunday: no 振替休日 before 1973
        QDate(1954, 1, 1),    // before the published list
        QDate(1959, 4, 11),
    };
    for (const QDate &date : noHoliday)
        EXPECT_FALSE(holidayOn(date).has_value()) << date.toString(Qt::ISODate).toStdString();
    EXPECT_TRUE(holidaysOfYear(1954).empty());
}

TEST(HolidaysTest, theRulesGiveThePublishedYearsBesideTheSpecialLaws)
{
    for (int year = 2007; year <= LastPublishedYear; ++year) {
        if (year >= 2019 && year <= 2021)
            continue;  // the accession and the Olympic Games had laws of their own
        EXPECT_EQ(listed(ruleHolidaysOfYear(year)), listed(holidaysOfYear(year))) << year;
    }
    // The rules on their own: the 国民の休日 of 2009 and 2015, the 振替休日 of a Sunday.
    const std::vector<Holiday> rules2009 = ruleHolidaysOfYear(2009);
    EXPECT_TRUE(datesOf(rules2009).count(QDate(2009, 9, 22)));
    EXPECT_TRUE(datesOf(ruleHolidaysOfYear(2015)).count(QDate(2015, 9, 22)));
    EXPECT_TRUE(datesOf(ruleHolidaysOfYear(2009)).count(QDate(2009, 5, 6)));  // 憲法記念日 on a Sunday
}

TEST(HolidaysTest, laterYearsFollowTheRulesAndAreProvisional)
{
    const int later = LastPublishedYear + 1;
    const std::vector<Holiday> days = holidaysOfYear(later);
    ASSERT_FALSE(days.empty());
    for (const Holiday &day : days)
        EXPECT_TRUE(day.provisional);
    EXPECT_EQ(holidayOn(QDate(2030, 3, 20)), (Holiday{QDate(2030, 3, 20), QStringLiteral("春分の日"), true}));
    EXPECT_EQ(holidayOn(QDate(2030, 9, 23)), (Holiday{QDate(2030, 9, 23), QStringLiteral("秋分の日"), true}));
    // 2032: 敬老の日 on the 20th, 秋分の日 on the 22nd, the 21st between them.
    EXPECT_EQ(holidayOn(QDate(2032, 9, 21)), (Holiday{QDate(2032, 9, 21), QStringLiteral("休日"), true}));
}

TEST(HolidaysTest, theEquinoxFormulaGivesTheKnownDays)
{
    const std::tuple<int, int, int> known[] = {{2000, 20, 23}, {2012, 20, 22}, {2024, 20, 22}, {2025, 20, 23},
                                               {2026, 20, 23}, {2044, 20, 22}};
    for (const auto &[year, spring, autumn] : known) {
        EXPECT_EQ(springEquinoxDay(year), spring) << year;
        EXPECT_EQ(autumnEquinoxDay(year), autumn) << year;
    }
}
