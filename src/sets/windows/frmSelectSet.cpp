#include "sets/windows/frmSelectSet.h"

#include "sets/SetFolders.h"
#include "sets/SetName.h"
#include "ui/AppIcon.h"
#include "ui/ListKeyboard.h"
#include "ui/Prompts.h"
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace vorendel::sets {
namespace fs = std::filesystem;

namespace {

const QString DuplicatePrompt = QStringLiteral("既に同名のセットが存在します。\r\n別の名前を入力して下さい。");
const QString AskAgain = QStringLiteral("\r\n別の名前を入力して下さい。");

}  // namespace

frmSelectSet::frmSelectSet(fs::path programFolder, ui::Prompts &prompts, SetHooks hooks, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_programFolder(std::move(programFolder)), m_prompts(prompts), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("frmSelectSet"));
    setWindowTitle(QStringLiteral("Vorendel - セット選択"));
    setWindowIcon(ui::appIcon());
    buildControls();
    Form_Load();
}

void frmSelectSet::buildControls()
{
    setFixedSize(ui::twipsSize(4800, 3630, this));
    lstSetList = new QListWidget(this);
    lstSetList->setObjectName(QStringLiteral("lstSetList"));
    lstSetList->setSelectionMode(QAbstractItemView::SingleSelection);
    lstSetList->setGeometry(ui::twipsRect(0, 0, 3120, 3630, this));
    ui::selectOnFirstArrowKey(lstSetList);

    // Enter clicks the button that has the focus, as on any dialog, and
    // Open, the default button, everywhere else.
    auto makeButton = [this](const char *name, const QString &caption, int top) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(true);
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

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSelectSet::Form_Load()
{
    Result<SetList> read = ReadSetList(m_programFolder);
    if (read)
        m_list = read.value();
    else
        showError(QStringLiteral("セット一覧 SetList.txt を読めませんでした。\r\n") + read.reason());
    lstSetList->clear();
    for (const QString &name : m_list.names())
        lstSetList->addItem(name);
    applyEnablingRule();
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
    const QList<QListWidgetItem *> items = lstSetList->selectedItems();
    return items.isEmpty() ? -1 : lstSetList->row(items.first());
}

void frmSelectSet::insertName(const QString &name)
{
    const qsizetype index = m_list.insert(name);
    lstSetList->insertItem(static_cast<int>(index), name);
}

void frmSelectSet::removeNameAt(qsizetype index)
{
    m_list.removeAt(index);
    delete lstSetList->takeItem(static_cast<int>(index));
    lstSetList->clearSelection();
    lstSetList->setCurrentItem(nullptr, QItemSelectionModel::Clear);
}

QString frmSelectSet::askForNewName(const QString &title, const QString &firstPrompt, const QString &proposed)
{
    QString prompt = firstPrompt;
    QString text = proposed;
    for (;;) {
        const QString name = m_prompts.inputText(this, title, prompt, text);
        if (name.isEmpty())
            return {};
        if (const std::optional<QString> problem = SetNameProblem(name))
            prompt = *problem + AskAgain;
        else if (m_list.contains(name))
            prompt = DuplicatePrompt;
        else
            return name;
        text = name;
    }
}

void frmSelectSet::btnNew_Click()
{
    const QString name =
        askForNewName(QStringLiteral("セットの新規作成"), QStringLiteral("新規作成するセットの名前を入力して下さい。"), {});
    if (!name.isEmpty())
        insertName(name);
}

void frmSelectSet::btnRename_Click()
{
    const qsizetype index = selectedIndex();
    if (index < 0)
        return;
    const QString oldName = m_list.at(index);
    const QString newName =
        askForNewName(QStringLiteral("セットの名前変更"), QStringLiteral("新しい名前を入力して下さい。"), oldName);
    if (newName.isEmpty() || !renameOnDisk(oldName, newName))
        return;
    removeNameAt(index);
    insertName(newName);
    applyEnablingRule();
}

bool frmSelectSet::renameOnDisk(const QString &oldName, const QString &newName)
{
    std::error_code error;
    if (fs::exists(fs::symlink_status(SetFolderPath(m_programFolder, newName), error))) {
        showError(QStringLiteral("「") + newName +
                  QStringLiteral("」という名前のフォルダかファイルが既にあるため、名前を変更できません。"));
        return false;
    }
    if (SetFolderExists(m_programFolder, oldName)) {
        if (Status moved = RenameSetFolder(m_programFolder, oldName, newName); !moved) {
            showError(QStringLiteral("セットのフォルダの名前を変更できませんでした。\r\n") + moved.reason());
            return false;
        }
    }
    if (m_hooks.renamed)
        m_hooks.renamed(oldName, newName);
    return true;
}

void frmSelectSet::btnDelete_Click()
{
    const qsizetype index = selectedIndex();
    if (index < 0)
        return;
    const ui::Message question{ui::ProgramShortName, QStringLiteral("選択されたセットを削除します。"),
                                   QMessageBox::Question, QMessageBox::Retry | QMessageBox::Cancel,
                                   QMessageBox::Cancel};
    if (m_prompts.message(this, question) == QMessageBox::Retry) {
        const QString name = m_list.at(index);
        Status removed = SetFolderExists(m_programFolder, name) ? DeleteSetFolder(m_programFolder, name)
                                                                   : Status::success();
        if (removed) {
            removeNameAt(index);
            if (m_hooks.deleted && IsUsableSetName(name))
                m_hooks.deleted(name);
        } else {
            showError(QStringLiteral("セットのフォルダを削除できませんでした。\r\n") + removed.reason());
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
    if (!name.isEmpty() && !IsUsableSetName(name)) {
        showError(QStringLiteral("「") + name + QStringLiteral("」はフォルダ名に使えないため、このセットは開けません。\r\n") +
                  SetNameProblem(name).value_or(QString()));
        return;
    }
    m_setName = name;
    accept();
}

void frmSelectSet::done(int result)
{
    if (Status written = WriteSetList(m_programFolder, m_list); !written)
        showError(QStringLiteral("セット一覧 SetList.txt を保存できませんでした。\r\n") + written.reason());
    QDialog::done(result);
}

void frmSelectSet::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button: Esc does not close the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSelectSet::showError(const QString &text)
{
    m_prompts.message(this, ui::errorMessage(text));
}

}  // namespace vorendel::sets
