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
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // A null date clears the formats of every date at once.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    const QDate shown(m_calendar->yearShown(), m_calendar->monthShown(), 1);
    for (int offset = -1; offset <= 1; ++offset) {
        const QDate month = shown.addMonths(offset);
        for (int day : DaysWithEntries(m_setFolder, month.year(), month.month()))
            m_calendar->setDateTextFormat(QDate(month.year(), month.month(), day), bold);
    }
}

}  // namespace vorendel::diary
