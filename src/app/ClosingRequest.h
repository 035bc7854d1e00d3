#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace vorendel::ui {
class ModalWindowsCloser;
}

namespace vorendel::app {

// The program told from outside to end (a termination signal). The window
// that stands for the program at that moment closes as its close box
// closes it, so that nothing the person typed or set is lost: at start-up
// the set list window, which writes SetList.txt; once a set is open, the
// main window with its closing steps, which waits for a running command
// (HeldClose). Boxes that stand over the set list window are closed as by
// their close boxes; start-up's wait closes the window itself once none of
// its handlers runs beneath.
class ClosingRequest final : public QObject {
    Q_OBJECT
public:
    ClosingRequest();
    ~ClosingRequest() override;

    // True once the end was asked for before a main window took it over.
    bool requested() const { return m_requested; }
    // For start-up's wait: closes the window as its close box does when the
    // end has been asked for.
    void closeIfRequested(QWidget &window);
    // From now on the end closes the main window; asked for already, it
    // closes as soon as the event loop runs.
    void setMainWindow(QWidget &window);

public slots:
    void request();

private:
    bool m_requested = false;
    QPointer<QWidget> m_mainWindow;
    // Only from the request until a window closes.
    std::unique_ptr<ui::ModalWindowsCloser> m_modalWindowsCloser;
};

}  // namespace vorendel::app
