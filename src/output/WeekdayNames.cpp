#include "WeekdayNames.h"

namespace vorendel::output {

WeekdayNames weekdayNamesOf(const QLocale &locale)
{
    WeekdayNames names;
    for (int day = 1; day <= 7; ++day)  // Qt counts Monday 1 to Sunday 7
        names.sundayFirst[static_cast<size_t>(day % 7)] = locale.dayName(day, QLocale::LongFormat);
    return names;
}

WeekdayNames pageWeekdayNames()
{
    // Written out rather than asked of QLocale: the page's bytes are the
    // program's own, whatever the locale data of the Qt it runs on.
    return WeekdayNames{{QStringLiteral("日曜日"), QStringLiteral("月曜日"), QStringLiteral("火曜日"),
                         QStringLiteral("水曜日"), QStringLiteral("木曜日"), QStringLiteral("金曜日"),
                         QStringLiteral("土曜日")}};
}

}  // namespace vorendel::output
