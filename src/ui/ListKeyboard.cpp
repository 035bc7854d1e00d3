/*
 * Makes the first plain Up or Down key select a row in a list that has no selection. An event
 * filter, owned by the list, handles that key before the list does and leaves other events alone.
 */
#include "ListKeyboard.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace vorendel::ui {
namespace {

class FirstArrowSelects final : public QObject {
public:
    explicit FirstArrowSelects(QAbstractItemView *list) : QObject(list), m_list(list) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !isArrow(static_cast<QKeyEvent *>(event)))
            return QObject::eventFilter(watched, event);
        QItemSelectionModel *selection = m_list->selectionModel();
        // With a selection, or with no rows to select, the list handles the key itself.
        if (!selection || selection->hasSelection() || !m_list->model() || m_list->model()->rowCount() == 0)
            return false;
        QModelIndex current = m_list->currentIndex();
        if (!current.isValid())
            current = m_list->model()->index(0, 0);
        m_list->setCurrentIndex(current);
        selection->select(current, QItemSelectionModel::ClearAndSelect);
        // Consuming the key keeps the list from also moving: with row 0 current, Down selects row
        // 0, not row 1.
        return true;
    }

private:
    static bool isArrow(const QKeyEvent *key)
    {
        return key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up);
    }
    QAbstractItemView *m_list;
};

}  // namespace

void selectOnFirstArrowKey(QAbstractItemView *list)
{
    list->installEventFilter(new FirstArrowSelects(list));
}

}  // namespace vorendel::ui
