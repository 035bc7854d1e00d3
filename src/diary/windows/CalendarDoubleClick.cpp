#include "diary/windows/CalendarDoubleClick.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QTableView>

namespace vorendel::diary {

CalendarDoubleClick::CalendarDoubleClick(QCalendarWidget *calendar) : QObject(calendar)
{
    // The day grid is the viewport of the calendar's table view.
    if (auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"))) {
        m_dayGrid = view->viewport();
        m_dayGrid->installEventFilter(this);
    }
    connect(calendar, &QCalendarWidget::activated, this, [this](QDate date) {
        if (m_deliveringDoubleClick)
            emit doubleClicked(date);
    });
}

bool CalendarDoubleClick::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_dayGrid || event->type() != QEvent::MouseButtonDblClick || m_deliveringDoubleClick)
        return QObject::eventFilter(watched, event);
    // Deliver the double-click now, so that an activated() it causes is
    // known to come from the mouse; then stop it from arriving twice.
    m_deliveringDoubleClick = true;
    QCoreApplication::sendEvent(m_dayGrid, event);
    m_deliveringDoubleClick = false;
    return true;
}

}  // namespace vorendel::diary
