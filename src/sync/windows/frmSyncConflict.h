#pragma once

#include "sync/SyncConflicts.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vorendel::sync {

// The window 同期の競合: one day (or settings file) changed on both
// machines, both texts side by side, read only, and the three choices.
// Only an entry can keep both texts. Closed without a choice, it leaves
// the conflict pending: choice() is then empty.
class frmSyncConflict final : public QDialog {
    Q_OBJECT
public:
    explicit frmSyncConflict(const ConflictTexts &texts, QWidget *parent = nullptr);

    std::optional<ConflictChoice> choice() const { return m_choice; }

private:
    void buildControls(const ConflictTexts &texts);
    void choose(ConflictChoice choice);

    std::optional<ConflictChoice> m_choice;

    QLabel *lblDay = nullptr;
    QLabel *lblMessage = nullptr;
    QPlainTextEdit *txtLocal = nullptr;
    QPlainTextEdit *txtRemote = nullptr;
    QPushButton *btnKeepLocal = nullptr;
    QPushButton *btnKeepRemote = nullptr;
    QPushButton *btnKeepBoth = nullptr;
};

}  // namespace vorendel::sync
