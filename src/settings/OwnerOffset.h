#pragma once

class QWidget;

namespace vorendel::settings {

// Places a window 300 twips right of and below its owner's top-left corner
// (the outer corners, title bars included), wherever the owner stands now.
void PlaceBelowRightOfOwner(QWidget &window, const QWidget &owner);

}  // namespace vorendel::settings
