#pragma once

#include <QObject>

namespace vorendel::ui {

// Closes the modal windows that are open, the innermost first, each as its
// close box closes it: a message box answers with its escape button, an
// input box and a dialog are cancelled. Whoever opened one goes on with
// that answer once its loop has returned.
void closeModalWindows();

// While it lives, closes the modal windows that are open and each one that
// opens, from within that window's own loop: a command that asks one more
// question on its way out gets the close box's answer too.
class ModalWindowsCloser final : public QObject {
public:
    ModalWindowsCloser();
    ~ModalWindowsCloser() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace vorendel::ui
