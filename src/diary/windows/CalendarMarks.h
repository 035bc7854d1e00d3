#pragma once

#include <QDate>
#include <QObject>

#include <filesystem>
#include <vector>

class QCalendarWidget;

namespace vorendel::diary {

// Marks the calendar's page as Japanese calendars do, and the days with an
// entry file: Sundays and national holidays (振替休日 and 国民の休日
// included) in red, Saturdays in blue, a holiday's name as its day's
// tooltip, and the days with an entry in bold and underlined, so they stand
// out in a dark theme too. On a dark base colour the red and blue are
// lighter shades, readable there.
//
// It changes no file and nothing else the window does; it reads only the
// month folders of the page (the shown month and the neighbouring months
// whose days fill the first and last weeks), one listing each, whenever the
// page turns and whenever the window says an entry file came or went.
class CalendarMarks final : public QObject {
    Q_OBJECT
public:
    CalendarMarks(QCalendarWidget *calendar, std::filesystem::path setFolder);

    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void markWeekends();
    void markDays(const std::vector<QDate> &entryDays);

    QCalendarWidget *m_calendar;
    std::filesystem::path m_setFolder;
    // The days in bold now, in order, and the page and palette they were
    // marked for.
    std::vector<QDate> m_marked;
    QDate m_page;
    bool m_dark = false;
};

}  // namespace vorendel::diary
