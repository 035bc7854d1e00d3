/*
 * Builds the conflict dialog's controls in code and turns a click on one of its three buttons into
 * the dialog's result. The constructor makes the widgets first and then connects each button to
 * choose(), which stores the matching value and closes the dialog as accepted. Nothing here reads
 * or writes a file: the texts come in as bytes, and the caller acts on choice() afterwards.
 */
#include "sync/windows/frmSyncConflict.h"

#include "sync/windows/SyncMessages.h"
#include "text/CodePage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vorendel::sync {
namespace {

QPlainTextEdit *textBox(const char *name, const std::optional<QByteArray> &bytes, QWidget *parent)
{
    // The parent owns the box, so the raw pointer handed back needs no delete.
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setMinimumSize(320, 240);
    // A file that is gone on one side shows as empty.
    box->setPlainText(bytes ? text::decode(*bytes) : QString());
    return box;
}

QPushButton *choiceButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // In a QDialog a push button is auto-default unless told otherwise, and Enter could then press
    // one; with this off, Enter alone picks no side.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

frmSyncConflict::frmSyncConflict(const ConflictTexts &texts, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSyncConflict"));
    setWindowTitle(conflictWindowTitle());
    // Must come before the connects: the button pointers are null until it has run.
    buildControls(texts);
    connect(btnKeepLocal, &QPushButton::clicked, this, [this] { choose(ConflictChoice::KeepLocal); });
    connect(btnKeepRemote, &QPushButton::clicked, this, [this] { choose(ConflictChoice::KeepRemote); });
    connect(btnKeepBoth, &QPushButton::clicked, this, [this] { choose(ConflictChoice::KeepBoth); });
}

void frmSyncConflict::buildControls(const ConflictTexts &texts)
{
    auto *grid = new QGridLayout(this);
    lblDay = new QLabel(conflictFileName(texts.path), this);
    lblDay->setObjectName(QStringLiteral("lblDay"));
    lblMessage = new QLabel(conflictText(), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    grid->addWidget(lblDay, 0, 0, 1, 2);
    grid->addWidget(lblMessage, 1, 0, 1, 2);

    txtLocal = textBox("txtLocal", texts.local, this);
    txtRemote = textBox("txtRemote", texts.remote, this);
    auto *localLabel = new QLabel(QStringLiteral("このパソコン"), this);
    localLabel->setObjectName(QStringLiteral("lblLocal"));
    localLabel->setBuddy(txtLocal);
    auto *remoteLabel = new QLabel(QStringLiteral("別のパソコン"), this);
    remoteLabel->setObjectName(QStringLiteral("lblRemote"));
    remoteLabel->setBuddy(txtRemote);
    grid->addWidget(localLabel, 2, 0);
    grid->addWidget(remoteLabel, 2, 1);
    grid->addWidget(txtLocal, 3, 0);
    grid->addWidget(txtRemote, 3, 1);

    btnKeepLocal = choiceButton("btnKeepLocal", QStringLiteral("このパソコンの日記(&L)"), this);
    btnKeepRemote = choiceButton("btnKeepRemote", QStringLiteral("別のパソコンの日記(&R)"), this);
    btnKeepBoth = choiceButton("btnKeepBoth", QStringLiteral("両方を残す(&B)"), this);
    // The settings files and pictures are one or the other.
    btnKeepBoth->setEnabled(canKeepBoth(texts.path));
    // Made without a parent; addLayout() below hands it to the grid, which then owns it.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnKeepLocal);
    buttons->addWidget(btnKeepRemote);
    buttons->addWidget(btnKeepBoth);
    grid->addLayout(buttons, 4, 0, 1, 2);
}

void frmSyncConflict::choose(ConflictChoice choice)
{
    // Set before accept(), which emits accepted(), so a slot run by that signal already finds the
    // value in choice().
    m_choice = choice;
    accept();
}

}  // namespace vorendel::sync
