#pragma once

#include <QDate>
#include <QObject>

class QCalendarWidget;
class QWidget;

namespace vorendel::diary {

// Reports a double-click of the mouse on the calendar's selected day.
// QCalendarWidget's activated() also fires on Enter, and a key pressed on
// the calendar must never create or delete an entry by surprise, so
// activated() is trusted only while a mouse double-click is being delivered
// to the calendar's day grid. Qt still decides whether the day under the
// mouse is the selected one; a double-click on the headers or on another
// day than the first click selected reports nothing.
class CalendarDoubleClick final : public QObject {
    Q_OBJECT
public:
    explicit CalendarDoubleClick(QCalendarWidget *calendar);

signals:
    void doubleClicked(QDate date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_dayGrid = nullptr;
    bool m_deliveringDoubleClick = false;
};

}  // namespace vorendel::diary
