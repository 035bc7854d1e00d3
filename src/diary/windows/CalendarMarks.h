#pragma once

#include <QDate>
#include <QObject>

#include <filesystem>
#include <vector>

class QCalendarWidget;

namespace vorendel::diary {

// Shows in bold the days of the calendar's page that have an entry file.
// It changes no file and nothing else the window does; it reads only the
// month folders of the page (the shown month and the neighbouring months
// whose days fill the first and last weeks), one listing each, whenever the
// page turns and whenever the window says an entry file came or went.
class CalendarMarks final : public QObject {
    Q_OBJECT
public:
    CalendarMarks(QCalendarWidget *calendar, std::filesystem::path setFolder);

    void refresh();

private:
    QCalendarWidget *m_calendar;
    std::filesystem::path m_setFolder;
    // The days in bold now, in order.
    std::vector<QDate> m_marked;
};

}  // namespace vorendel::diary
