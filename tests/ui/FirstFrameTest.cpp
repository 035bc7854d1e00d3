#include "ui/FirstFrame.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QtTest>

// What waits for a window's first frame: when it runs, how often, and what
// happens to a window that is never painted.
using namespace vorendel;
using namespace std::chrono_literals;

namespace {

// A main window that notes when it is painted, so that a job can tell
// whether the frame came before it.
class PaintedWindow final : public QMainWindow {
public:
    PaintedWindow()
    {
        resize(200, 100);
        setCentralWidget(new QLabel(QStringLiteral("日記")));
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        QMainWindow::paintEvent(event);
    }
};

}  // namespace

class FirstFrameTest : public QObject {
    Q_OBJECT
private slots:
    void theJobRunsOnceAfterTheFirstFrameIsPainted()
    {
        PaintedWindow window;
        int runs = 0;
        int paintsSeen = -1;
        ui::afterFirstFrame(window, [&] {
            ++runs;
            paintsSeen = window.paints;
        });
        QTest::qWait(20);
        QCOMPARE(runs, 0);  // not shown, not painted

        window.show();
        QCOMPARE(runs, 0);  // shown, not yet drawn
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(runs, 1);
        QVERIFY(paintsSeen >= 1);

        window.hide();
        window.show();
        window.update();
        QTest::qWait(50);
        QCOMPARE(runs, 1);
    }

    // Minimized at once, or with its updates held, a window is never
    // painted: the job still runs, the fallback after the window was shown.
    void aWindowNeverPaintedRunsTheJobAfterTheFallback()
    {
        PaintedWindow window;
        window.setUpdatesEnabled(false);
        int runs = 0;
        ui::afterFirstFrame(
            window, [&] { ++runs; }, 100ms);
        window.show();
        QTest::qWait(30);
        QCOMPARE(window.paints, 0);
        QCOMPARE(runs, 0);
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 2000);
        QTest::qWait(150);
        QCOMPARE(runs, 1);
    }

    void aWindowClosedForGoodBeforeItsFrameDropsTheJob()
    {
        auto *window = new PaintedWindow;
        int runs = 0;
        ui::afterFirstFrame(
            *window, [&] { ++runs; }, 50ms);
        window->show();
        delete window;
        QTest::qWait(120);
        QCOMPARE(runs, 0);
    }
};

QTEST_MAIN(FirstFrameTest)
#include "FirstFrameTest.moc"
