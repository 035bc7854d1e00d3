#include "diary/windows/CalendarMarks.h"

#include "calendar/Holidays.h"
#include "diary/EntryDays.h"
#include "diary/windows/EntryMessages.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QTextCharFormat>


namespace vorendel::diary {

namespace {

bool darkBase(const QCalendarWidget *calendar)
{
    return calendar->palette().color(QPalette::Base).lightness() < 128;
}

// The red of Sundays and holidays and the blue of Saturdays, lighter on a
// dark base so they stay readable there.
QColor holidayRed(bool dark)
{
    return dark ? QColor(0xff, 0x80, 0x80) : QColor(0xd0, 0x00, 0x00);
}

QColor saturdayBlue(bool dark)
{
    return dark ? QColor(0x80, 0xb0, 0xff) : QColor(0x00, 0x40, 0xd0);
}

}  // namespace

CalendarMarks::CalendarMarks(QCalendarWidget *calendar, std::filesystem::path setFolder)
    : QObject(calendar), m_calendar(calendar), m_setFolder(std::move(setFolder))
{
    connect(calendar, &QCalendarWidget::currentPageChanged, this, &CalendarMarks::refresh);
    calendar->installEventFilter(this);
}

bool CalendarMarks::eventFilter(QObject *watched, QEvent *event)
{
    // A change of theme may turn the base dark or light.
    if (watched == m_calendar && event->type() == QEvent::PaletteChange && darkBase(m_calendar) != m_dark)
        refresh();
    return QObject::eventFilter(watched, event);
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
    const bool dark = darkBase(m_calendar);
    if (marked == m_marked && shown == m_page && dark == m_dark)
        return;
    m_page = shown;
    m_dark = dark;
    markWeekends();
    markDays(marked);
    m_marked = std::move(marked);
}

void CalendarMarks::markWeekends()
{
    QTextCharFormat sunday;
    sunday.setForeground(holidayRed(m_dark));
    QTextCharFormat saturday;
    saturday.setForeground(saturdayBlue(m_dark));
    m_calendar->setWeekdayTextFormat(Qt::Sunday, sunday);
    m_calendar->setWeekdayTextFormat(Qt::Saturday, saturday);
}

void CalendarMarks::markDays(const std::vector<QDate> &entryDays)
{
    // A null date clears the formats of every date at once.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    // The page shows six weeks from the week of the month's first day.
    const QDate first = m_page.addDays(-7);
    const QDate last = m_page.addMonths(1).addDays(13);
    for (int year = first.year(); year <= last.year(); ++year)
        for (const calendar::Holiday &holiday : calendar::holidaysOfYear(year)) {
            if (holiday.date < first || holiday.date > last)
                continue;
            QTextCharFormat format;
            format.setForeground(holidayRed(m_dark));
            format.setToolTip(holidayTip(holiday.name, holiday.provisional));
            m_calendar->setDateTextFormat(holiday.date, format);
        }
    for (const QDate &date : entryDays) {
        QTextCharFormat format = m_calendar->dateTextFormat(date);
        format.setFontWeight(QFont::Bold);
        format.setFontUnderline(true);
        m_calendar->setDateTextFormat(date, format);
    }
}

}  // namespace vorendel::diary
