#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace vorendel::ui {

// Everything a message box shows: title, text, icon, buttons, default.
struct Message {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// The title of every box that names none of its own.
inline const QString ProgramShortName = QStringLiteral("QH");

Message errorMessage(const QString &text);
Message informationMessage(const QString &text);

// The one way windows ask the person something modal, so tests can answer.
class Prompts {
public:
    virtual ~Prompts() = default;
    // The button pressed; closing the box counts as its escape button, as
    // with QMessageBox.
    virtual QMessageBox::StandardButton message(QWidget *parent, const Message &content) = 0;
    // The text entered, or an empty text when cancelled.
    virtual QString inputText(QWidget *parent, const QString &title, const QString &prompt,
                              const QString &proposed) = 0;
};

// Real boxes on the screen.
class DialogPrompts final : public Prompts {
public:
    QMessageBox::StandardButton message(QWidget *parent, const Message &content) override;
    QString inputText(QWidget *parent, const QString &title, const QString &prompt, const QString &proposed) override;
};

// Builds the box exactly as asked; shared by DialogPrompts and tests.
QMessageBox *buildMessageBox(QWidget *parent, const Message &content);

}  // namespace vorendel::ui
