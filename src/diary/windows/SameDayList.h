#pragma once

#include "diary/SameDayEntries.h"

#include <QDate>
#include <QObject>

#include <filesystem>

class QListWidget;
class QListWidgetItem;

namespace vorendel::diary {

// Fills the main window's list of the same day in earlier years (連用日記)
// for the shown day, newest first, and says which day the person chose
// there with Enter or a double-click. The set folder is listed once, when
// the list is made; after that each day shown costs one open of
// YYYYMM/D.qhs for each earlier year that has that month's folder, and a
// read of the first two lines of the entries found.
class SameDayList final : public QObject {
    Q_OBJECT
public:
    SameDayList(QListWidget *list, std::filesystem::path setFolder);

    // The shown day is date; filesWritten: an entry file of it, or of the
    // day shown before, may have been written, so its month folder is there now.
    void show(QDate date, bool filesWritten);

signals:
    void daySelected(QDate date);

private:
    void activate(QListWidgetItem *item);

    QListWidget *m_list;
    std::filesystem::path m_setFolder;
    MonthFolders m_folders;
    QDate m_shown;
};

}  // namespace vorendel::diary
