#include "Holidays.h"

#include "HolidayTable.h"

#include <algorithm>
#include <iterator>

namespace vorendel::calendar {
namespace {

// The 春分の日 and 秋分の日 of 1955 to 1969 as the Cabinet Office lists them.
// The formula of 1980 to 2099 does not hold this far back.
struct EquinoxDays {
    int year;
    int spring;
    int autumn;
};

constexpr EquinoxDays PublishedEquinoxDays[] = {
    {1955, 21, 24}, {1956, 21, 23}, {1957, 21, 23}, {1958, 21, 23}, {1959, 21, 24},
    {1960, 20, 23}, {1961, 21, 23}, {1962, 21, 23}, {1963, 21, 24}, {1964, 20, 23},
    {1965, 21, 23}, {1966, 21, 23}, {1967, 21, 24}, {1968, 20, 23}, {1969, 21, 23},
};

}  // namespace

std::vector<Holiday> earlyHolidaysOfYear(int year)
{
    if (year < FirstHolidayYear || year >= FirstPublishedYear)
        return {};
    const auto equinox = std::find_if(std::begin(PublishedEquinoxDays), std::end(PublishedEquinoxDays),
                                      [&](const EquinoxDays &days) { return days.year == year; });
    std::vector<Holiday> days;
    const auto add = [&](int month, int day, const char16_t *name) {
        days.push_back({QDate(year, month, day), QString::fromUtf16(name), false});
    };
    // The law of 1948, with 敬老の日 and 体育の日 from 1966 and 建国記念の日
    // from 1967. A holiday on a Sunday moved nowhere before April 1973.
    add(1, 1, u"元日");
    add(1, 15, u"成人の日");
    if (year >= 1967)
        add(2, 11, u"建国記念の日");
    add(3, equinox->spring, u"春分の日");
    if (year == 1959)
        add(4, 10, u"結婚の儀");  // of the Crown Prince, under a law of its own
    add(4, 29, u"天皇誕生日");
    add(5, 3, u"憲法記念日");
    add(5, 5, u"こどもの日");
    if (year >= 1966)
        add(9, 15, u"敬老の日");
    add(9, equinox->autumn, u"秋分の日");
    if (year >= 1966)
        add(10, 10, u"体育の日");
    add(11, 3, u"文化の日");
    add(11, 23, u"勤労感謝の日");
    return days;
}

}  // namespace vorendel::calendar
