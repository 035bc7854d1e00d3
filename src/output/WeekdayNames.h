#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <array>

namespace vorendel::output {

// The full weekday names a page shows for "%W", Sunday first. The renderer
// takes them as an input, so a page does not depend on where it is tested.
struct WeekdayNames {
    std::array<QString, 7> sundayFirst;

    const QString &of(QDate date) const { return sundayFirst[static_cast<size_t>(date.dayOfWeek() % 7)]; }
};

// The long day names of the locale ("日曜日" … "土曜日" for Japanese).
WeekdayNames weekdayNamesOf(const QLocale &locale);

// The names in the language of the person's own locale.
WeekdayNames systemWeekdayNames();

}  // namespace vorendel::output
