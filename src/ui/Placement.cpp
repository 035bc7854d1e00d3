#include "Placement.h"

#include "Twips.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vorendel::ui {

Qt::WindowFlags fixedDialogFlags()
{
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint;
}

void placeControl(QWidget *control, const char *name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(twipsRect(left, top, width, height, control));
    const auto *label = qobject_cast<QLabel *>(control);
    const bool oneLineCaption = (label && !label->wordWrap()) || qobject_cast<QCheckBox *>(control);
    if (oneLineCaption)
        control->resize(std::max(control->width(), control->sizeHint().width()), control->height());
}

void placeBelowRightOfOwner(QWidget &window, const QWidget &owner)
{
    const int offset = twips(300, &owner);
    // pos() and move() of a top-level window both mean its outer corner.
    window.move(owner.pos() + QPoint(offset, offset));
}

}  // namespace vorendel::ui

namespace vorendel::ui {

void placeBesideOwner(QWidget &window, const QWidget &owner, const QRect &keepClear)
{
    // The screen the owner stands on now, which a move may have changed.
    const QScreen *onScreen = QGuiApplication::screenAt(owner.frameGeometry().center());
    const QRect screen = (onScreen ? onScreen : owner.screen())->availableGeometry();
    const QRect ownerOuter = owner.frameGeometry();
    // The window's frame is not known before it is shown: it is taken to be
    // the owner's, which the same desktop draws.
    const QMargins frame(owner.geometry().left() - ownerOuter.left(), owner.geometry().top() - ownerOuter.top(),
                         ownerOuter.right() - owner.geometry().right(),
                         ownerOuter.bottom() - owner.geometry().bottom());
    const QSize outer = window.size().grownBy(frame);
    auto fitsAcross = [&](int left) { return left >= screen.left() && left + outer.width() <= screen.right() + 1; };
    auto topFor = [&](int wanted) {
        return std::max(screen.top(), std::min(wanted, screen.bottom() + 1 - outer.height()));
    };
    // pos() and move() of a top-level window both mean its outer corner.
    for (const int left : {ownerOuter.right() + 1, ownerOuter.left() - outer.width(), keepClear.right() + 1,
                           keepClear.left() - outer.width()}) {
        if (fitsAcross(left)) {
            window.move(left, topFor(ownerOuter.top()));
            return;
        }
    }
    // Too narrow a screen for it beside the calendar: under it, as far down
    // as it goes, else just right of it, what passes the screen's edge unseen.
    const int below = keepClear.bottom() + 1;
    if (below + outer.height() <= screen.bottom() + 1) {
        window.move(std::max(screen.left(), std::min(ownerOuter.left(), screen.right() + 1 - outer.width())), below);
        return;
    }
    window.move(keepClear.right() + 1, topFor(ownerOuter.top()));
}

}  // namespace vorendel::ui
