/*
 * Filters the window's close events, refusing those that come while it is busy and queueing a new
 * close when the work ends.
 */
#include "app/HeldClose.h"

#include "ui/ModalWindows.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace vorendel::app {

HeldClose::HeldClose(QWidget &window, std::function<bool()> uploadRunning)
    : QObject(&window), m_window(window), m_uploadRunning(std::move(uploadRunning))
{
    m_window.installEventFilter(this);
}

HeldClose::~HeldClose() = default;

void HeldClose::run(const std::function<void()> &command)
{
    ++m_commandsRunning;
    command();
    // Counted down before commandEnded, which closes only at zero. A count, unlike a flag, stays
    // right if one command runs inside another.
    --m_commandsRunning;
    commandEnded();
}

void HeldClose::commandEnded()
{
    // The closer doubles as the mark that a close is held; without it, the end of a command closes
    // nothing.
    if (m_modalWindowsCloser && m_commandsRunning == 0 && !m_uploadRunning())
        closeLater();
}

bool HeldClose::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window || event->type() != QEvent::Close)
        return false;
    if (!busy()) {
        // The closing steps' own boxes are for the person.
        m_modalWindowsCloser.reset();
        return false;
    }
    event->ignore();
    hold();
    return true;
}

bool HeldClose::busy() const
{
    return m_commandsRunning > 0 || m_uploadRunning() || QApplication::activeModalWidget() != nullptr;
}

void HeldClose::hold()
{
    if (!m_modalWindowsCloser)
        m_modalWindowsCloser = std::make_unique<ui::ModalWindowsCloser>();
    // Without a command or an upload, only boxes stood over the window: they are going now.
    commandEnded();
}

void HeldClose::closeLater()
{
    // The new close passes through eventFilter again, so it is held once more if the window is
    // still busy.
    QMetaObject::invokeMethod(
        this, [this] { m_window.close(); }, Qt::QueuedConnection);
}

}  // namespace vorendel::app
