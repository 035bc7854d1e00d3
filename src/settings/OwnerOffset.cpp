#include "OwnerOffset.h"

#include "ui/Twips.h"

#include <QWidget>

namespace vorendel::settings {

void PlaceBelowRightOfOwner(QWidget &window, const QWidget &owner)
{
    const int offset = ui::twips(300, &owner);
    // pos() and move() of a top-level window both mean its outer corner.
    window.move(owner.pos() + QPoint(offset, offset));
}

}  // namespace vorendel::settings
