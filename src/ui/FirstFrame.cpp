#include "FirstFrame.h"

#include <QEvent>
#include <QTimer>

namespace vorendel::ui {
namespace {

// Watches the window for its first paint; removes itself once the job ran.
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget &window, std::function<void()> job, std::chrono::milliseconds fallback)
        : QObject(&window), m_job(std::move(job)), m_fallback(fallback)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            QTimer::singleShot(m_fallback, this, &FirstFrameWatch::run);
        } else if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // Run after this paint and the rest of the frame are done.
            QTimer::singleShot(0, this, &FirstFrameWatch::run);
        }
        return false;
    }

private:
    void run()
    {
        if (!m_job)
            return;
        const std::function<void()> job = std::move(m_job);
        m_job = nullptr;
        deleteLater();
        job();
    }

    std::function<void()> m_job;
    std::chrono::milliseconds m_fallback;
    bool m_shown = false;
    bool m_painted = false;
};

}  // namespace

void afterFirstFrame(QWidget &window, std::function<void()> job, std::chrono::milliseconds fallback)
{
    new FirstFrameWatch(window, std::move(job), fallback);
}

}  // namespace vorendel::ui
