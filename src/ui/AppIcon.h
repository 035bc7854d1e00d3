#pragma once

#include <QIcon>

namespace vorendel::ui {

// The program's own icon, used by every window.
QIcon appIcon();

}  // namespace vorendel::ui
