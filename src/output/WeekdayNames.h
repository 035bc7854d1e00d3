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

// What every page shows: the kanji names 日曜日 … 土曜日, as a Japanese
// desktop gives them, whatever the locale the page is made in. A page made
// by vorendel-render from cron or a terminal with LANG=C is then the same,
// byte for byte, as the one HTML出力 made, and the upload of the changed
// months does not take every page for changed.
WeekdayNames pageWeekdayNames();

}  // namespace vorendel::output
