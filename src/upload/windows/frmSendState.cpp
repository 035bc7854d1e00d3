/*
 * Shows an upload's progress in a read-only box that keeps its end in view. Text comes in with CR
 * LF, goes to the control with LF and is given out with CR LF again by statusText. Both writing
 * methods call m_statusPaints before they change the text and move the caret to the end
 * afterwards.
 */
#include "upload/windows/frmSendState.h"

#include "ui/AppIcon.h"
#include "ui/TextBoxes.h"
#include "ui/Twips.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vorendel::upload {
namespace {

QString withLf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

frmSendState::frmSendState()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_statusPaints(*this)
{
    setObjectName(QStringLiteral("frmSendState"));
    setWindowTitle(QStringLiteral("送信状況"));
    setWindowIcon(ui::appIcon());
    buildControls();
}

void frmSendState::buildControls()
{
    setFixedSize(ui::twipsSize(4920, 3165, this));

    txtStatus = new QPlainTextEdit(this);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setAccessibleName(QStringLiteral("送信状況"));
    txtStatus->setGeometry(ui::twipsRect(0, 0, 4935, 2655, this));
    txtStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Read-only, yet the text can still be selected and copied.
    txtStatus->setReadOnly(true);
    // Must follow setReadOnly, which sets these flags itself and leaves out selection by keyboard.
    txtStatus->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ui::passTabToNextControl(txtStatus);

    btnClose = new QPushButton(QStringLiteral("閉じる"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(ui::twipsRect(3480, 2760, 1335, 375, this));
    // hide() does not go through closeEvent, so the window and its text survive for the next show.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);
}

QString frmSendState::statusText() const
{
    return ui::plainTextWithCrLf(txtStatus);
}

void frmSendState::replaceText(const QString &text)
{
    m_statusPaints.beforeChange();
    txtStatus->setPlainText(withLf(text));
    moveCaretToEnd();
}

void frmSendState::appendText(const QString &text)
{
    m_statusPaints.beforeChange();
    // textCursor() gives a copy; moving it to the end first drops its selection, so inserting does
    // not overwrite text the person has selected.
    QTextCursor end = txtStatus->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(withLf(text));
    moveCaretToEnd();
}

void frmSendState::paintLatestLines()
{
    m_statusPaints.release();
}

void frmSendState::moveCaretToEnd()
{
    QTextCursor end = txtStatus->textCursor();
    end.movePosition(QTextCursor::End);
    txtStatus->setTextCursor(end);
    txtStatus->ensureCursorVisible();
}

void frmSendState::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Emitted while the object still exists, so an owner holding it in a unique_ptr can release
    // it; otherwise the owner and deleteLater would both delete it.
    emit discarded();
    deleteLater();
}

}  // namespace vorendel::upload
