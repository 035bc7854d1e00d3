#pragma once

#include "ui/FramePacedPaints.h"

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
    QString statusText() const;
    void replaceText(const QString &text);
    void appendText(const QString &text);
    // Paints the lines written so far at the next event processing rather
    // than at the end of their frame: the upload's last lines as it ends.
    void paintLatestLines();

signals:
    void discarded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void moveCaretToEnd();

    QPlainTextEdit *txtStatus = nullptr;
    QPushButton *btnClose = nullptr;
    // The lines of an upload come in bursts, a dozen within a few
    // milliseconds: the window is painted once a frame, not once a line.
    ui::FramePacedPaints m_statusPaints;
};

}  // namespace vorendel::upload
