#include "Prompts.h"

#include <QInputDialog>

#include <memory>

namespace vorendel::ui {

MessageSpec errorMessage(const QString &text)
{
    return {ProgramShortName, text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok};
}

MessageSpec informationMessage(const QString &text)
{
    return {ProgramShortName, text, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok};
}

QMessageBox *buildMessageBox(QWidget *parent, const MessageSpec &spec)
{
    auto *box = new QMessageBox(spec.icon, spec.title, spec.text, spec.buttons, parent);
    if (spec.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(spec.defaultButton);
    return box;
}

QMessageBox::StandardButton DialogPrompts::message(QWidget *parent, const MessageSpec &spec)
{
    std::unique_ptr<QMessageBox> box(buildMessageBox(parent, spec));
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

QString DialogPrompts::inputText(QWidget *parent, const QString &title, const QString &prompt, const QString &proposed)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, proposed, &accepted);
    return accepted ? text : QString();
}

}  // namespace vorendel::ui
