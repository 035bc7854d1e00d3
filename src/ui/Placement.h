#pragma once

#include <QRect>
#include <Qt>

class QWidget;

namespace vorendel::ui {

// A dialog of fixed size with a close box and no minimise or maximise box.
Qt::WindowFlags fixedDialogFlags();

// Names the control and puts it at its designed place, given in twips. The
// designed widths suit a smaller font than most desktops use, so a one-line
// caption (a label or a check box) runs on into the free space beside it
// rather than being cut off.
void placeControl(QWidget *control, const char *name, int left, int top, int width, int height);

// Places a window 300 twips right of and below its owner's top-left corner
// (the outer corners, title bars included), wherever the owner stands now.
void placeBelowRightOfOwner(QWidget &window, const QWidget &owner);

// Places a window of its own beside its owner, on the available part of
// the owner's screen: to the owner's right, or to its left when the right
// has no room. Where the screen holds neither, the window still leaves
// keepClear (a part of the owner, in screen coordinates) in sight: beside
// it, else below it.
void placeBesideOwner(QWidget &window, const QWidget &owner, const QRect &keepClear);

template <typename Control>
Control *place(Control *control, const char *name, int left, int top, int width, int height)
{
    placeControl(control, name, left, top, width, height);
    return control;
}

}  // namespace vorendel::ui
