/*
 * Gives the keyboard back to the owner when a window it owns is hidden. One event filter on the
 * application sees the Hide events, and the activation itself is put off to a later turn of the
 * event loop.
 */
#include "FocusReturn.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vorendel::ui {
namespace {

class OwnerActivator final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            // Controls inside a window get Hide events too; only a window with a parent has an
            // owner to return to.
            if (widget->isWindow() && widget->parentWidget())
                activateLater(widget->parentWidget()->window());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void activateLater(QWidget *owner)
    {
        QPointer<QWidget> guarded(owner);
        // With owner as the context, the call is dropped if the owner is destroyed first.
        QTimer::singleShot(0, owner, [guarded] {
            // A box still open over the owner keeps the keyboard instead.
            QWidget *target = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : guarded.data();
            if (target && target->isVisible())
                target->activateWindow();
        });
    }
};

}  // namespace

void returnFocusToOwners(QApplication &application)
{
    application.installEventFilter(new OwnerActivator(&application));
}

}  // namespace vorendel::ui
