#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace vorendel::ui {
class ModalWindowsCloser;
}

namespace vorendel::app {

// Keeps the main window from closing beneath its own commands. An upload
// waits for the server by processing events, and the close box and the
// window manager's close still reach the window then, disabled as it is; a
// termination signal may close it while a box or a settings window stands
// over it. Closing there would run the closing steps in the middle of the
// command and delete the window beneath it. Such a close is held instead:
// the modal windows are closed as by their close boxes (and so is any that
// the command opens on its way out), and once the command has returned and
// no modal window is left, the window closes from the event loop, its
// closing steps in full.
class HeldClose final : public QObject {
public:
    // A child of the window, watching its close events.
    explicit HeldClose(QWidget &window);
    ~HeldClose() override;

    // Runs one command of the window; a close that comes meanwhile waits for its end.
    void run(const std::function<void()> &command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool busy() const;
    void hold();
    // Closes the window again from the event loop, once the current event has been handled.
    void closeLater();

    QWidget &m_window;
    int m_commandsRunning = 0;
    // Only while a close is held.
    std::unique_ptr<ui::ModalWindowsCloser> m_modalWindowsCloser;
};

}  // namespace vorendel::app
