/*
 * Lists the HTML pages of one folder and returns the name of the one picked. The constructor
 * builds the controls and fills the list, so the window is complete before choose() runs it
 * modally. The selection decides whether OK is enabled, and only btnOK_Click stores a name in
 * m_choice, so closing the window in another way gives nothing.
 */
#include "upload/windows/frmSelectFile.h"

#include "ui/ListKeyboard.h"
#include "ui/Twips.h"
#include "upload/PageFiles.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace vorendel::upload {

frmSelectFile::frmSelectFile(std::filesystem::path setFolder, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_setFolder(std::move(setFolder))
{
    setObjectName(QStringLiteral("frmSelectFile"));
    setWindowTitle(QStringLiteral("アップロードするファイルを選択して下さい"));
    buildControls();
    // Must follow buildControls, since it uses fllList and btnOK.
    Form_Load();
}

void frmSelectFile::buildControls()
{
    setFixedSize(ui::twipsSize(3240, 3210, this));

    fllList = new QListWidget(this);
    fllList->setObjectName(QStringLiteral("fllList"));
    fllList->setAccessibleName(QStringLiteral("アップロードするファイル"));
    fllList->setSelectionMode(QAbstractItemView::SingleSelection);
    fllList->setGeometry(ui::twipsRect(0, 0, 3255, 2610, this));
    ui::selectOnFirstArrowKey(fllList);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(ui::twipsRect(360, 2760, 1335, 375, this));
    btnOK->setDefault(true);

    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(ui::twipsRect(1800, 2760, 1215, 375, this));
    // Enter on a focused Cancel cancels, as on any dialog button; only Esc
    // is not bound to it.
    btnCancel->setAutoDefault(true);

    connect(fllList, &QListWidget::itemSelectionChanged, this, &frmSelectFile::fllList_SelectionChanged);
    connect(btnOK, &QPushButton::clicked, this, &frmSelectFile::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSelectFile::Form_Load()
{
    fllList->addItems(htmlFilesIn(m_setFolder));
    // Adding items selects nothing and so sends no signal; this call disables OK at the start,
    // also for an empty folder.
    fllList_SelectionChanged();
}

void frmSelectFile::fllList_SelectionChanged()
{
    btnOK->setEnabled(!fllList->selectedItems().isEmpty());
}

void frmSelectFile::btnOK_Click()
{
    const QList<QListWidgetItem *> selected = fllList->selectedItems();
    // first() below needs a list that is not empty.
    if (selected.isEmpty())
        return;
    m_choice = selected.first()->text();
    accept();
}

std::optional<QString> frmSelectFile::choose()
{
    // Clears an earlier result, so a second run that is cancelled does not return the old name.
    m_choice.reset();
    exec();
    return m_choice;
}

void frmSelectFile::keyPressEvent(QKeyEvent *event)
{
    // Cancel is not the Esc button: Esc leaves the window open.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would reject the window on Esc, so the key stops here.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace vorendel::upload
