/*
 * Builds message contents and shows them, or a text question, in modal boxes.
 * DialogPrompts::message hands its content to buildMessageBox and blocks until the person answers.
 */
#include "Prompts.h"

#include <QInputDialog>

#include <memory>

namespace vorendel::ui {

Message errorMessage(const QString &text)
{
    return {ProgramShortName, text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok};
}

Message informationMessage(const QString &text)
{
    return {ProgramShortName, text, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok};
}

// The box comes back not yet shown; with a null parent, deleting it is up to the caller.
QMessageBox *buildMessageBox(QWidget *parent, const Message &content)
{
    auto *box = new QMessageBox(content.icon, content.title, content.text, content.buttons, parent);
    if (content.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(content.defaultButton);
    return box;
}

QMessageBox::StandardButton DialogPrompts::message(QWidget *parent, const Message &content)
{
    std::unique_ptr<QMessageBox> box(buildMessageBox(parent, content));
    // The cast holds because the box has standard buttons only.
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

QString DialogPrompts::inputText(QWidget *parent, const QString &title, const QString &prompt, const QString &proposed)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, proposed, &accepted);
    // An empty entry that was accepted is empty too, so isEmpty() does not tell it from a cancel.
    return accepted ? text : QString();
}

}  // namespace vorendel::ui
