#include "WeekdayNames.h"

namespace vorendel::output {

WeekdayNames weekdayNamesOf(const QLocale &locale)
{
    WeekdayNames names;
    for (int day = 1; day <= 7; ++day)  // Qt counts Monday 1 to Sunday 7
        names.sundayFirst[static_cast<size_t>(day % 7)] = locale.dayName(day, QLocale::LongFormat);
    return names;
}

WeekdayNames systemWeekdayNames()
{
    return weekdayNamesOf(QLocale::system());
}

}  // namespace vorendel::output
