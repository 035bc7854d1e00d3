/*
 * Runs the dialog in which sets are made, renamed, deleted and chosen. The constructor builds the
 * controls and then loads SetList.txt into m_list; from there m_list and the list widget hold the
 * same names at the same rows, and insertName and removeNameAt change both together. Rename and
 * delete work on the folder and the stored password first and touch the list only when the folder
 * part succeeded. Accepting and closing both pass through done, which writes the list back.
 */
#include "sets/windows/frmSelectSet.h"

#include "sets/SetChanges.h"
#include "sets/SetLock.h"
#include "sets/SetName.h"
#include "sets/windows/SetMessages.h"
#include "text/windows/FileReasons.h"
#include "ui/AppIcon.h"
#include "ui/ListKeyboard.h"
#include "ui/Prompts.h"
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include <cerrno>

namespace vorendel::sets {
namespace fs = std::filesystem;

// m_listFile is built from the member m_programFolder, as the parameter has been moved from by
// then; m_programFolder must therefore stay declared before it.
frmSelectSet::frmSelectSet(fs::path programFolder, ui::Prompts &prompts, const credentials::CredentialStore &store,
                           QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_programFolder(std::move(programFolder)), m_prompts(prompts), m_store(store), m_listFile(m_programFolder)
{
    setObjectName(QStringLiteral("frmSelectSet"));
    setWindowTitle(QStringLiteral("Vorendel - セット選択"));
    setWindowIcon(ui::appIcon());
    buildControls();
    // Needs the controls: it fills lstSetList and sets the state of the buttons.
    Form_Load();
}

void frmSelectSet::buildControls()
{
    setFixedSize(ui::twipsSize(4800, 3630, this));
    lstSetList = new QListWidget(this);
    lstSetList->setObjectName(QStringLiteral("lstSetList"));
    lstSetList->setAccessibleName(QStringLiteral("セット"));
    lstSetList->setSelectionMode(QAbstractItemView::SingleSelection);
    lstSetList->setGeometry(ui::twipsRect(0, 0, 3120, 3630, this));
    ui::selectOnFirstArrowKey(lstSetList);
    // While there is no set yet (the first start), one line in the list's
    // own area says what to do; every control stays where it is.
    lblFirstStep = new QLabel(QStringLiteral("「新規」で日記を作ります。"), lstSetList->viewport());
    lblFirstStep->setObjectName(QStringLiteral("lblFirstStep"));
    lblFirstStep->setWordWrap(true);
    // The label lies over the list's viewport; clicks on it go through to the list.
    lblFirstStep->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblFirstStep->hide();

    // Enter clicks the button that has the focus, as on any dialog, and
    // Open, the default button, everywhere else.
    auto makeButton = [this](const char *name, const QString &caption, int top) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(true);
        // In twips: the list ends at 3120 and the buttons run from 3240 to 4680, which leaves 120
        // on either side within the width of 4800.
        button->setGeometry(ui::twipsRect(3240, top, 1440, 375, this));
        return button;
    };
    btnNew = makeButton("btnNew", QStringLiteral("新規(&N)"), 120);
    btnRename = makeButton("btnRename", QStringLiteral("名前変更(&R)"), 600);
    btnDelete = makeButton("btnDelete", QStringLiteral("削除(&D)"), 1080);
    btnOpen = makeButton("btnOpen", QStringLiteral("決定(&O)"), 3135);
    btnOpen->setDefault(true);

    connect(lstSetList, &QListWidget::itemSelectionChanged, this, &frmSelectSet::applyEnablingRule);
    connect(btnNew, &QPushButton::clicked, this, &frmSelectSet::btnNew_Click);
    connect(btnRename, &QPushButton::clicked, this, &frmSelectSet::btnRename_Click);
    connect(btnDelete, &QPushButton::clicked, this, &frmSelectSet::btnDelete_Click);
    connect(btnOpen, &QPushButton::clicked, this, &frmSelectSet::btnOpen_Click);

    // Relies on the fixed size set above: half the window is taken off the screen's centre to get
    // the top left corner.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSelectSet::Form_Load()
{
    // A missing file is a success with an empty list and shows no box. After a failure m_list
    // stays empty and m_listFile keeps the file from being written.
    Result<SetList> read = m_listFile.load();
    if (read)
        m_list = read.value();
    else
        showMessage(setListNotReadMessage(text::failureReason(read.failure())));
    lstSetList->clear();
    for (const QString &name : m_list.names())
        lstSetList->addItem(name);
    showFirstStepWhileEmpty();
    // Called by hand, since adding rows does not change the selection and so sends no signal.
    applyEnablingRule();
}

void frmSelectSet::showFirstStepWhileEmpty()
{
    const bool empty = lstSetList->count() == 0;
    // Laid out only when it is first shown: measuring the wrapped Japanese
    // line costs a noticeable part of opening the list, which usually holds
    // sets.
    if (empty && lblFirstStep->width() != firstStepWidth()) {
        // The width doubles as the mark that the label is laid out: once it equals
        // firstStepWidth(), later calls skip this.
        const int margin = ui::twips(60, this);
        lblFirstStep->setGeometry(margin, margin, firstStepWidth(), lblFirstStep->heightForWidth(firstStepWidth()));
    }
    lblFirstStep->setVisible(empty);
}

int frmSelectSet::firstStepWidth() const
{
    // One margin on each side; the 60 must match the margin in showFirstStepWhileEmpty.
    return lstSetList->contentsRect().width() - 2 * ui::twips(60, this);
}

void frmSelectSet::applyEnablingRule()
{
    const bool selected = selectedIndex() >= 0;
    btnOpen->setEnabled(selected);
    btnRename->setEnabled(selected);
    btnDelete->setEnabled(selected);
}

qsizetype frmSelectSet::selectedIndex() const
{
    // Asks for the selection, not the current row: a row can be current, for the keyboard, without
    // being selected.
    const QList<QListWidgetItem *> items = lstSetList->selectedItems();
    return items.isEmpty() ? -1 : lstSetList->row(items.first());
}

void frmSelectSet::insertName(const QString &name)
{
    // The sorted list decides the place and the widget follows: "b" put between "a" and "c" gets
    // row 1 in both.
    const qsizetype index = m_list.insert(name);
    lstSetList->insertItem(static_cast<int>(index), name);
    showFirstStepWhileEmpty();
}

void frmSelectSet::removeNameAt(qsizetype index)
{
    m_list.removeAt(index);
    // takeItem hands over the item, so it has to be deleted here.
    delete lstSetList->takeItem(static_cast<int>(index));
    showFirstStepWhileEmpty();
    // When the selected row goes, Qt moves the selection to a neighbour. It is cleared so that a
    // second click on delete cannot hit a set nobody chose.
    lstSetList->clearSelection();
    lstSetList->setCurrentItem(nullptr, QItemSelectionModel::Clear);
}

// Asks until the name is usable and new, or the box comes back empty. The list is compared
// exactly, so a rename from "abc" to "ABC" passes, while the unchanged old name counts as a
// duplicate.
QString frmSelectSet::askForNewName(const QString &title, const QString &firstPrompt, const QString &proposed)
{
    QString prompt = firstPrompt;
    QString text = proposed;
    for (;;) {
        const QString name = m_prompts.inputText(this, title, prompt, text);
        // Tested before checkSetName, which does not judge the empty name.
        if (name.isEmpty())
            return {};
        if (Status usable = checkSetName(name); !usable)
            prompt = unusableNamePrompt(setNameReason(usable.failure()));
        else if (m_list.contains(name))
            prompt = duplicateNamePrompt();
        else
            return name;
        // The refused text is offered again, to be corrected rather than typed anew.
        text = name;
    }
}

void frmSelectSet::btnNew_Click()
{
    // Only the list gains the name here; no folder is made.
    const QString name = askForNewName(NewSetTitle, NewSetPrompt, {});
    if (!name.isEmpty())
        insertName(name);
}

void frmSelectSet::btnRename_Click()
{
    const qsizetype index = selectedIndex();
    if (index < 0)
        return;
    const QString oldName = m_list.at(index);
    const QString newName = askForNewName(RenameSetTitle, RenameSetPrompt, oldName);
    if (newName.isEmpty())
        return;
    const SetChange renamed = renameSet(m_programFolder, oldName, newName, m_store);
    if (!renamed.folder) {
        const Failure &failure = renamed.folder.failure();
        // Both parts are needed: systemError is an errno, and other problems such as SetInUse can
        // carry one too.
        const bool taken = failure.problem == Problem::System && failure.systemError == EEXIST;
        showMessage(taken                                    ? nameTakenMessage(newName)
                    : failure.problem == Problem::SetInUse ? setInUseNotRenamedMessage(oldName)
                                                             : folderNotRenamedMessage(setFolderReason(failure)));
        return;
    }
    // The folder has its new name already, so a password failure is told but the list still
    // follows the folder.
    if (!renamed.password)
        tellStoreFailureOnce(passwordNotMovedMessage(setPasswordReason(renamed.password.failure())));
    // Removed before the new name goes in, while index still fits: with "b", "c", renaming "c" to
    // "a" by inserting first would leave "b" at index 1.
    removeNameAt(index);
    insertName(newName);
    applyEnablingRule();
}

void frmSelectSet::btnDelete_Click()
{
    const qsizetype index = selectedIndex();
    if (index < 0)
        return;
    if (m_prompts.message(this, deleteSetQuestion()) == QMessageBox::Retry) {
        const SetChange deleted = deleteSet(m_programFolder, m_list.at(index), m_store);
        if (deleted.folder) {
            // The entry goes even if the password could not be removed, because the folder is
            // gone.
            removeNameAt(index);
            if (!deleted.password)
                tellStoreFailureOnce(passwordNotRemovedMessage(setPasswordReason(deleted.password.failure())));
        } else {
            showMessage(deleted.folder.problem() == Problem::SetInUse
                            ? setInUseNotDeletedMessage(m_list.at(index))
                            : folderNotDeletedMessage(setFolderReason(deleted.folder.failure())));
        }
    }
    applyEnablingRule();
}

void frmSelectSet::btnOpen_Click()
{
    const qsizetype index = selectedIndex();
    if (index < 0)
        return;
    const QString name = m_list.at(index);
    // Names from SetList.txt enter the list unchecked, so a line such as ".." is stopped here.
    if (Status usable = checkSetName(name); !usable) {
        showMessage(cannotOpenMessage(name, setNameReason(usable.failure())));
        return;
    }
    // Set before accept, which runs done and ends the dialog.
    m_setName = name;
    accept();
}

void frmSelectSet::done(int result)
{
    // Saved before the base call, while the window is still open to carry the box. A failed write
    // is told but does not stop the closing.
    if (Status written = m_listFile.save(m_list); !written)
        showMessage(setListNotSavedMessage(text::failureReason(written.failure())));
    QDialog::done(result);
}

void frmSelectSet::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button: Esc does not close the window.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would reject the dialog on Esc, so the key is used up here.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSelectSet::showMessage(const ui::Message &message)
{
    m_prompts.message(this, message);
}

// Rename and delete share the flag: a keyring that keeps failing is reported once for each dialog,
// not after each change.
void frmSelectSet::tellStoreFailureOnce(const ui::Message &message)
{
    if (m_storeFailureTold)
        return;
    m_storeFailureTold = true;
    showMessage(message);
}

}  // namespace vorendel::sets
