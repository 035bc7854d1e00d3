#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace vorendel::ui {
class ModalWindowsCloser;
}

namespace vorendel::app {

// Keeps the main window from closing beneath its own commands. While an
// upload runs on the uploader's thread, the close box and the window
// manager's close still reach the window, disabled as it is; a termination
// signal may close it while a box or a settings window stands over it
// (each modal window runs its own loop). Closing there would run the
// closing steps in the middle of the command or the upload and delete the
// window beneath it. Such a close is held instead: the modal windows are
// closed as by their close boxes (and so is any that the command opens on
// its way out, a question about a certificate included), and once the
// command has returned, the upload has ended and no modal window is left,
// the window closes from the event loop, its closing steps in full.
class HeldClose final : public QObject {
public:
    // A child of the window, watching its close events; uploadRunning tells
    // whether an upload is under way.
    HeldClose(QWidget &window, std::function<bool()> uploadRunning);
    ~HeldClose() override;

    // Runs one command of the window; a close that comes meanwhile waits for its end.
    void run(const std::function<void()> &command);
    // An upload has ended: a close held meanwhile comes now.
    void commandEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool busy() const;
    void hold();
    // Closes the window again from the event loop, once the current event has been handled.
    void closeLater();

    QWidget &m_window;
    std::function<bool()> m_uploadRunning;
    int m_commandsRunning = 0;
    // Only while a close is held.
    std::unique_ptr<ui::ModalWindowsCloser> m_modalWindowsCloser;
};

}  // namespace vorendel::app
