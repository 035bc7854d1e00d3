#pragma once

#include "sets/SetList.h"

#include <QDialog>
#include <QString>

#include <filesystem>
#include <functional>

class QListWidget;
class QPushButton;

namespace vorendel::ui {
class Prompts;
}

namespace vorendel::sets {

// The set list window: make, rename, delete and choose the set to open.
// SetList.txt is read as it opens and written whole whenever it closes.
class frmSelectSet final : public QDialog {
    Q_OBJECT
public:
    // Told after a set's folder has been renamed or deleted, so what else
    // belongs to the set (its stored password) can follow.
    struct SetHooks {
        std::function<void(const QString &oldName, const QString &newName)> renamed;
        std::function<void(const QString &name)> deleted;
    };

    frmSelectSet(std::filesystem::path programFolder, ui::Prompts &prompts, SetHooks hooks = {},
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
    void btnNew_Click();
    void btnRename_Click();
    void btnDelete_Click();
    void btnOpen_Click();

    // Asks for a name until it is usable and new; empty when cancelled.
    QString askForNewName(const QString &title, const QString &firstPrompt, const QString &proposed);
    bool renameOnDisk(const QString &oldName, const QString &newName);
    void showError(const QString &text);
    qsizetype selectedIndex() const;
    void insertName(const QString &name);
    void removeNameAt(qsizetype index);

    std::filesystem::path m_programFolder;
    ui::Prompts &m_prompts;
    SetHooks m_hooks;
    SetList m_list;
    QString m_setName;

    QListWidget *lstSetList = nullptr;
    QPushButton *btnNew = nullptr;
    QPushButton *btnRename = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnOpen = nullptr;
};

}  // namespace vorendel::sets
