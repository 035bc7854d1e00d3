#include "Placement.h"

#include "Twips.h"

#include <QCheckBox>
#include <QLabel>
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
