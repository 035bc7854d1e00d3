#pragma once

class QApplication;

namespace vorendel::ui {

// When a dialog or message box closes, its owner window takes the keyboard
// back. Window managers do this themselves; without one (a bare X server)
// the keyboard would otherwise be left with no window at all.
void returnFocusToOwners(QApplication &application);

}  // namespace vorendel::ui
