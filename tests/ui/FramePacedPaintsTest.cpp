#include "ui/FramePacedPaints.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

// A window whose paints are paced: what is painted and when, counted at
// its label.
using namespace vorendel;

namespace {

class CountedLabel final : public QLabel {
public:
    using QLabel::QLabel;
    int paints = 0;
    QString lastPaintedText;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        lastPaintedText = text();
        QLabel::paintEvent(event);
    }
};

struct PacedWindow {
    PacedWindow()
    {
        // A fixed size, as the status window has: no new size to expose.
        window.setFixedSize(200, 100);
        label = new CountedLabel(QStringLiteral("0"), &window);
        label->setGeometry(10, 10, 180, 30);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
        QCoreApplication::processEvents();
        label->paints = 0;
    }

    // A burst of changes, the posted events of each (paints among them)
    // sent before the next; no timer runs, so the frame does not end.
    void changeInABurst(int count)
    {
        for (int i = 1; i <= count; ++i) {
            paints.beforeChange();
            label->setText(QString::number(i));
            QCoreApplication::sendPostedEvents();
        }
    }

    QWidget window;
    CountedLabel *label = nullptr;
    bool exposed = false;
    ui::FramePacedPaints paints{window};
};

}  // namespace

class FramePacedPaintsTest : public QObject {
    Q_OBJECT
private slots:
    void aBurstIsPaintedOnceWithItsLastStateWhenReleased()
    {
        PacedWindow paced;
        QVERIFY(paced.exposed);
        paced.changeInABurst(12);
        QCOMPARE(paced.label->paints, 0);

        paced.paints.release();
        QCoreApplication::sendPostedEvents();

        QCOMPARE(paced.label->paints, 1);
        QCOMPARE(paced.label->lastPaintedText, QStringLiteral("12"));
    }

    void aHeldPaintGoesAtTheFrameEndWithoutRelease()
    {
        PacedWindow paced;
        paced.changeInABurst(3);
        QTRY_COMPARE_WITH_TIMEOUT(paced.label->paints, 1, 5000);
        QCOMPARE(paced.label->lastPaintedText, QStringLiteral("3"));

        // The next burst is held again.
        paced.changeInABurst(2);
        QCOMPARE(paced.label->paints, 1);
        QTRY_COMPARE_WITH_TIMEOUT(paced.label->paints, 2, 5000);
        QCOMPARE(paced.label->lastPaintedText, QStringLiteral("2"));
    }

    void aHiddenWindowHoldsNothingSoItPaintsAsSoonAsItIsShown()
    {
        PacedWindow paced;
        paced.window.hide();
        paced.changeInABurst(2);
        paced.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&paced.window));
        QTRY_VERIFY(paced.label->paints >= 1);
        QCOMPARE(paced.label->lastPaintedText, QStringLiteral("2"));
    }

    void goingAwayLetsAHeldPaintGo()
    {
        PacedWindow paced;
        {
            ui::FramePacedPaints shortLived(paced.window);
            shortLived.beforeChange();
            paced.label->setText(QStringLiteral("gone"));
            QCoreApplication::sendPostedEvents();
            QCOMPARE(paced.label->paints, 0);
        }
        QCoreApplication::sendPostedEvents();
        QCOMPARE(paced.label->paints, 1);
        QCOMPARE(paced.label->lastPaintedText, QStringLiteral("gone"));
    }
};

QTEST_MAIN(FramePacedPaintsTest)
#include "FramePacedPaintsTest.moc"
