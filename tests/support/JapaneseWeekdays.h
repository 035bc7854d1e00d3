#pragma once

#include "output/WeekdayNames.h"

namespace vorendel::tests {

// The weekday names a page shows, written out here, apart from the code
// that makes them.
inline output::WeekdayNames japaneseWeekdayNames()
{
    return output::WeekdayNames{{QString::fromUtf8("日曜日"), QString::fromUtf8("月曜日"), QString::fromUtf8("火曜日"),
                                 QString::fromUtf8("水曜日"), QString::fromUtf8("木曜日"), QString::fromUtf8("金曜日"),
                                 QString::fromUtf8("土曜日")}};
}

}  // namespace vorendel::tests
