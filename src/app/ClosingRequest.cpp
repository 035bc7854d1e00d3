/*
 * Carries a request to end the program to whichever window can take it, remembering it while there
 * is no main window yet.
 */
#include "app/ClosingRequest.h"

#include "ui/ModalWindows.h"

#include <QWidget>

namespace vorendel::app {

// Defined here because the header only declares ModalWindowsCloser, and unique_ptr needs the whole
// type to delete it.
ClosingRequest::ClosingRequest() = default;
ClosingRequest::~ClosingRequest() = default;

void ClosingRequest::request()
{
    if (m_mainWindow) {
        m_mainWindow->close();
        return;
    }
    m_requested = true;
    if (!m_modalWindowsCloser)
        m_modalWindowsCloser = std::make_unique<ui::ModalWindowsCloser>();
}

void ClosingRequest::closeIfRequested(QWidget &window)
{
    if (!m_requested)
        return;
    // What the window says as it closes is for the person.
    m_modalWindowsCloser.reset();
    window.close();
}

void ClosingRequest::setMainWindow(QWidget &window)
{
    m_mainWindow = &window;
    if (!m_requested)
        return;
    m_modalWindowsCloser.reset();
    QWidget *target = &window;
    // The window is also the call's context, so the queued close is dropped if the window is
    // deleted first.
    QMetaObject::invokeMethod(
        target, [target] { target->close(); }, Qt::QueuedConnection);
}

}  // namespace vorendel::app
