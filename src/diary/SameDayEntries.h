#pragma once

#include "diary/EntryFiles.h"

#include <QDate>

#include <array>
#include <filesystem>
#include <vector>

namespace vorendel::diary {

// The months of a set that have a month folder, found with one listing of
// the set folder when the set is shown and kept up to date by the window as
// it writes entries, so the same day of every earlier year is found without
// looking through the set.
class MonthFolders {
public:
    // Lists the set folder's month folders (YYYYMM); an unreadable set folder has none.
    explicit MonthFolders(const std::filesystem::path &setFolder);

    // The month of date has a month folder now (an entry was written there).
    void add(QDate date);
    // The years before `year` that have a month folder of `month`, newest first.
    std::vector<int> earlierYears(int year, int month) const;

private:
    // For each month (1 to 12), the years that have its folder, in ascending order.
    std::array<std::vector<int>, 13> m_years;
};

// An entry of an earlier year on the same month and day: its title and the
// first line of its body, all the list shows of it.
struct SameDayEntry {
    QDate date;
    QString title;
    QString firstBodyLine;
    bool operator==(const SameDayEntry &) const = default;
};

// The entries on date's month and day in the years before it, newest first:
// only YYYYMM/D.qhs of each year whose month folder is there is looked at,
// and of it only its first two lines are read.
// 29 February finds the entries of leap years. An entry that cannot be read
// is left out; the calendar still shows its day, and selecting it says why.
std::vector<SameDayEntry> earlierSameDayEntries(const std::filesystem::path &setFolder, QDate date,
                                                const MonthFolders &folders);

// The body's first line, without its line end.
QString firstBodyLine(const QString &body);

}  // namespace vorendel::diary
