#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace vorendel::upload {

// The transfer status window: the lines of an upload, the last one in view.
// Its Close button only hides it; the close box of its title bar discards it
// with its text (discarded() tells the owner before the window goes).
class frmSendState final : public QWidget {
    Q_OBJECT
public:
    frmSendState();

    // The status text with CR LF line ends, as it was written.
    QString Text() const;
    void replaceText(const QString &text);
    void appendText(const QString &text);

signals:
    void discarded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void moveCaretToEnd();

    QPlainTextEdit *txtStatus = nullptr;
    QPushButton *btnClose = nullptr;
};

}  // namespace vorendel::upload
