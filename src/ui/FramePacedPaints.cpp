#include "ui/FramePacedPaints.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <chrono>

namespace vorendel::ui {
namespace {

// One frame of the window's screen, 60 Hz when it gives no rate.
std::chrono::milliseconds frameLength(const QWidget &window)
{
    const QScreen *screen = window.screen();
    const double rate = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : 60.0;
    return std::chrono::milliseconds(static_cast<int>(1000.0 / rate));
}

}  // namespace

FramePacedPaints::FramePacedPaints(QWidget &window) : m_window(window)
{
    m_frameEnd.setSingleShot(true);
    m_frameEnd.setTimerType(Qt::PreciseTimer);
    connect(&m_frameEnd, &QTimer::timeout, this, &FramePacedPaints::release);
}

FramePacedPaints::~FramePacedPaints()
{
    release();
}

void FramePacedPaints::beforeChange()
{
    // A hidden window paints nothing, and a held one waits for its frame.
    if (m_holding || !m_window.isVisible())
        return;
    m_holding = true;
    m_window.installEventFilter(this);
    m_frameEnd.start(frameLength(m_window));
}

void FramePacedPaints::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    m_frameEnd.stop();
    m_window.removeEventFilter(this);
    if (m_paintHeld) {
        m_paintHeld = false;
        QCoreApplication::postEvent(&m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
}

// A window paints what has changed in it when it receives UpdateRequest;
// the changed parts stay noted until then, so holding the request back and
// sending it later paints them all at once.
bool FramePacedPaints::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::UpdateRequest) {
        m_paintHeld = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vorendel::ui
