#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace vorendel::ui {

// Everything a message box shows: title, text, icon, buttons, default.
struct MessageSpec {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// The title of every box that names none of its own.
inline const QString ProgramShortName = QStringLiteral("QH");

MessageSpec errorMessage(const QString &text);
MessageSpec informationMessage(const QString &text);

// The one way windows ask the person something modal, so tests can answer.
class Prompts {
public:
    virtual ~Prompts() = default;
    // Returns the button pressed; QMessageBox::NoButton... never: closing the
    // box returns its escape button, as QMessageBox does.
    virtual QMessageBox::StandardButton message(QWidget *parent, const MessageSpec &spec) = 0;
    // The text entered, or an empty text when cancelled.
    virtual QString inputText(QWidget *parent, const QString &title, const QString &prompt,
                              const QString &proposed) = 0;
};

// Real boxes on the screen.
class DialogPrompts final : public Prompts {
public:
    QMessageBox::StandardButton message(QWidget *parent, const MessageSpec &spec) override;
    QString inputText(QWidget *parent, const QString &title, const QString &prompt, const QString &proposed) override;
};

// Builds the box exactly as the spec says; shared by DialogPrompts and tests.
QMessageBox *buildMessageBox(QWidget *parent, const MessageSpec &spec);

}  // namespace vorendel::ui
