#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace vorendel::ui {

// Paints a window at most once a frame while it changes in bursts. The first
// change after a painted frame holds the window's paints; one frame later
// (or at release()) everything that changed meanwhile is painted in one go.
// A screen shows one picture a frame anyway, so the person sees the same,
// while a burst costs one paint instead of one for each change: an upload's
// dozen status lines, or the main window greyed and back within one frame.
// Only painting waits: the window's state (text, enabled, focus) changes at
// once, and input is handled as ever.
class FramePacedPaints final : public QObject {
public:
    explicit FramePacedPaints(QWidget &window);
    // Lets a held paint go.
    ~FramePacedPaints() override;
    FramePacedPaints(const FramePacedPaints &) = delete;
    FramePacedPaints &operator=(const FramePacedPaints &) = delete;

    // Call before each change of the window's look.
    void beforeChange();
    // Paints what is held at the next event processing instead of at the
    // frame's end, e.g. as an upload ends.
    void release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    QTimer m_frameEnd;
    bool m_holding = false;
    bool m_paintHeld = false;
};

}  // namespace vorendel::ui
