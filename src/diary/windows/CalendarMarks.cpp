#include "diary/windows/CalendarMarks.h"

#include "diary/EntryDays.h"

#include <QCalendarWidget>
#include <QTextCharFormat>

namespace vorendel::diary {

CalendarMarks::CalendarMarks(QCalendarWidget *calendar, std::filesystem::path setFolder)
    : QObject(calendar), m_calendar(calendar), m_setFolder(std::move(setFolder))
{
    connect(calendar, &QCalendarWidget::currentPageChanged, this, &CalendarMarks::refresh);
}

void CalendarMarks::refresh()
{
    const QDate shown(m_calendar->yearShown(), m_calendar->monthShown(), 1);
    std::vector<QDate> marked;
    for (int offset = -1; offset <= 1; ++offset) {
        const QDate month = shown.addMonths(offset);
        for (int day : entryDaysInMonth(m_setFolder, month.year(), month.month()))
            marked.emplace_back(month.year(), month.month(), day);
    }
    // Saving an entry that had its file already changes no mark: the
    // calendar is not redrawn for nothing.
    if (marked == m_marked)
        return;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // A null date clears the formats of every date at once.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    for (const QDate &date : marked)
        m_calendar->setDateTextFormat(date, bold);
    m_marked = std::move(marked);
}

}  // namespace vorendel::diary
