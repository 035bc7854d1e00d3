#pragma once

#include "sets/SetList.h"

#include <QDialog>
#include <QString>

#include <filesystem>

class QLabel;
class QListWidget;
class QPushButton;

namespace vorendel::ui {
class Prompts;
struct Message;
}

namespace vorendel::credentials {
class CredentialStore;
}

namespace vorendel::sets {

// The set list window: make, rename, delete and choose the set to open.
// SetList.txt is read as it opens and written whole whenever it closes,
// unless it was there but could not be read: then it is left as it was.
// Renaming and deleting a set (its folder and its stored FTP password) are
// the core's renameSet and deleteSet; the window shows what they did.
class frmSelectSet final : public QDialog {
    Q_OBJECT
public:
    // The prompts and the store must outlive the window.
    frmSelectSet(std::filesystem::path programFolder, ui::Prompts &prompts, const credentials::CredentialStore &store,
                 QWidget *parent = nullptr);

    // The set chosen with Open; empty when the window was closed otherwise.
    QString SetName() const { return m_setName; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void applyEnablingRule();
    void showFirstStepWhileEmpty();
    int firstStepWidth() const;
    void btnNew_Click();
    void btnRename_Click();
    void btnDelete_Click();
    void btnOpen_Click();

    // Asks for a name until it is usable and new; empty when cancelled.
    QString askForNewName(const QString &title, const QString &firstPrompt, const QString &proposed);
    void showMessage(const ui::Message &message);
    // The store failing once is likely to fail for every set alike: the
    // person hears of it once per window.
    void tellStoreFailureOnce(const ui::Message &message);
    qsizetype selectedIndex() const;
    void insertName(const QString &name);
    void removeNameAt(qsizetype index);

    std::filesystem::path m_programFolder;
    ui::Prompts &m_prompts;
    const credentials::CredentialStore &m_store;
    bool m_storeFailureTold = false;
    SetListKeeper m_listFile;
    SetList m_list;
    QString m_setName;

    QListWidget *lstSetList = nullptr;
    QLabel *lblFirstStep = nullptr;
    QPushButton *btnNew = nullptr;
    QPushButton *btnRename = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnOpen = nullptr;
};

}  // namespace vorendel::sets
