#pragma once

class QAbstractItemView;

namespace vorendel::ui {

// A list that has the focus but no selection selects its current row on the
// first arrow key, as list boxes do, instead of silently moving past it.
void selectOnFirstArrowKey(QAbstractItemView *list);

}  // namespace vorendel::ui
