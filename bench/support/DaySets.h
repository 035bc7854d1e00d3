#pragma once

// Sets of many days for the benchmarks of the history and the sync: one
// entry a day from 1925 on, each a dated title line and 300 bytes of body.
#include "diary/EntryFiles.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <filesystem>
#include <fstream>

namespace vorendel::bench {

inline const QDate FirstDay(1925, 1, 1);
inline constexpr int HundredYearsOfDays = 36525;

// The entry of a day; edit makes a changed version of it.
inline QByteArray entryBytes(QDate date, int edit)
{
    return QStringLiteral("%1の日記 %2\r\n").arg(date.toString(QStringLiteral("yyyy/MM/dd"))).arg(edit).toLocal8Bit() +
           QByteArray(300, 'x') + "\r\n";
}

// The entries of that many days written plainly (the set as an earlier
// version left it, with no history).
inline void fillDays(const std::filesystem::path &setFolder, int days)
{
    for (int i = 0; i < days; ++i) {
        const QDate date = FirstDay.addDays(i);
        std::filesystem::create_directories(diary::monthFolderPath(setFolder, date));
        std::ofstream(diary::EntryPath(setFolder, date), std::ios::binary) << entryBytes(date, 0).toStdString();
    }
}

}  // namespace vorendel::bench
