#include "diary/windows/SameDayList.h"

#include "diary/windows/EntryMessages.h"

#include <QListWidget>

namespace vorendel::diary {

SameDayList::SameDayList(QListWidget *list, std::filesystem::path setFolder)
    : QObject(list), m_list(list), m_setFolder(std::move(setFolder)), m_folders(m_setFolder)
{
    connect(list, &QListWidget::itemActivated, this, &SameDayList::activate);
}

void SameDayList::show(QDate date, bool filesWritten)
{
    // The file written is the shown day's: the one shown until now (a save
    // on leaving it) or the new one.
    if (filesWritten) {
        for (QDate written : {m_shown, date})
            if (written.isValid())
                m_folders.add(written);
    }
    // The earlier years change only with the day: edits and saves of the
    // shown day's own entry leave the rows as they are.
    if (date == m_shown)
        return;
    m_shown = date;
    m_list->clear();
    for (const SameDayEntry &entry : earlierSameDayEntries(m_setFolder, date, m_folders)) {
        auto *item = new QListWidgetItem(sameDayRow(entry.date, entry.title, entry.firstBodyLine));
        item->setData(Qt::UserRole, entry.date);
        m_list->addItem(item);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void SameDayList::activate(QListWidgetItem *item)
{
    if (item)
        emit daySelected(item->data(Qt::UserRole).toDate());
}

}  // namespace vorendel::diary
