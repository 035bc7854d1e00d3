#pragma once

#include "base/Result.h"

#include <QDialog>

#include <filesystem>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vorendel::credentials {
class CredentialStore;
}
namespace vorendel::ui {
class Prompts;
}

namespace vorendel::backup {

class BackupRun;

// The window バックアップと同期: the set's backup destination, how often
// closing offers a backup, the last backup's time, and a backup made now;
// the sync's remote and whether the set is synchronised at its opening and
// closing.
// The settings live in the set repository and are kept there on OK, or
// before a backup the window starts; Cancel keeps nothing more. The backup
// runs on the BackupRun given, off the window thread; the window shows that
// it runs and how it ended.
class frmBackup final : public QDialog {
    Q_OBJECT
public:
    frmBackup(std::filesystem::path setFolder, BackupRun &run, const credentials::CredentialStore *store,
              ui::Prompts &prompts, QWidget *parent = nullptr);

private:
    void buildControls();
    void Form_Load();
    void btnBrowse_Click();
    void btnBackup_Click();
    void btnOK_Click();
    void backupEnded(const Status &outcome);
    // The destination and interval as typed, into the set repository.
    Status keepSettings();
    // The sync's remote and choice as typed, into the set repository.
    Status keepSyncSettings();
    void showLastBackup();

    std::filesystem::path m_setFolder;
    BackupRun &m_run;
    const credentials::CredentialStore *m_store;
    ui::Prompts &m_prompts;

    QLineEdit *txtBackupDestination = nullptr;
    QPushButton *btnBrowse = nullptr;
    QSpinBox *spnBackupDays = nullptr;
    QLabel *lblLastBackup = nullptr;
    QPushButton *btnBackup = nullptr;
    QLabel *lblBackupResult = nullptr;
    QLineEdit *txtSyncRemote = nullptr;
    QCheckBox *chkSyncAtOpenClose = nullptr;
    // Kept as read while the person leaves the box alone: an unset choice stays "ask".
    bool m_syncChoiceMade = false;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

}  // namespace vorendel::backup
