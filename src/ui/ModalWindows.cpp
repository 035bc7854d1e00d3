#include "ui/ModalWindows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

namespace vorendel::ui {
namespace {

void closeAsByItsCloseBox(QWidget &window)
{
    if (window.close())
        return;
    // A message box without an escape button ignores its close box.
    if (auto *dialog = qobject_cast<QDialog *>(&window))
        dialog->reject();
}

}  // namespace

void closeModalWindows()
{
    while (QWidget *innermost = QApplication::activeModalWidget()) {
        closeAsByItsCloseBox(*innermost);
        if (QApplication::activeModalWidget() == innermost)
            return;  // it would not go: the person answers it
    }
}

ModalWindowsCloser::ModalWindowsCloser()
{
    QCoreApplication::instance()->installEventFilter(this);
    closeModalWindows();
}

ModalWindowsCloser::~ModalWindowsCloser()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ModalWindowsCloser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (!window->isWindow() || !window->isModal())
        return false;
    // A dialog is shown before its loop runs; closed now, it would leave
    // that loop waiting for a window that is already gone.
    QMetaObject::invokeMethod(
        window, [window] { closeAsByItsCloseBox(*window); }, Qt::QueuedConnection);
    return false;
}

}  // namespace vorendel::ui
