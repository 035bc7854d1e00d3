// Where the search window opens: beside the main window, on the screen the
// main window stands on, never over its calendar. Two screens of the
// offscreen platform, a wide one and a small one side by side, stand for
// the desktops the person may have.
#include "app/MainWindowWiring.h"

#include "diary/windows/frmMain.h"
#include "diary/windows/frmSearch.h"
#include "support/MemoryCredentialStore.h"
#include "support/ScriptedPrompts.h"
#include "support/SetFixture.h"
#include "support/TempFolder.h"
#include "support/WiredMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QtTest>

using namespace vorendel;

namespace {

// The screens touch: the wide one covers x from 0 to 1599, and the small one begins at 1600.
const QRect WideScreen(0, 0, 1600, 900);
const QRect SmallScreen(1600, 0, 800, 600);

QByteArray screensJson()
{
    // Each arg fills the lowest numbered place still open, so the calls have to follow the order
    // name, x, y, width, height.
    auto screen = [](const char *name, const QRect &place) {
        return QStringLiteral(R"({"name": "%1", "x": %2, "y": %3, "width": %4, "height": %5, "logicalDpi": 96})")
            .arg(QString::fromLatin1(name))
            .arg(place.x())
            .arg(place.y())
            .arg(place.width())
            .arg(place.height());
    };
    return (QStringLiteral(R"({"screens": [)") + screen("wide", WideScreen) + u',' + screen("small", SmallScreen) +
            QStringLiteral("]}"))
        .toUtf8();
}

}  // namespace

class SearchWindowPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void opensBesideTheMainWindowAndLeavesTheCalendarInSight_data();
    void opensBesideTheMainWindowAndLeavesTheCalendarInSight();
};

// Each row gives the main window's place, its screen and the side expected. At x 1100 only 500
// pixels remain up to the right edge, the main window's own width included, while 1100 lie free on
// the left. At 1620 on the small screen just 20 are free on the left, and the search window is
// expected to overlap the main one.
void SearchWindowPlacementTest::opensBesideTheMainWindowAndLeavesTheCalendarInSight_data()
{
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QString>("side");
    QTest::newRow("room on the right") << QPoint(100, 120) << WideScreen << QStringLiteral("right");
    QTest::newRow("room on the left only") << QPoint(1100, 120) << WideScreen << QStringLiteral("left");
    QTest::newRow("a screen too small for either") << QPoint(1620, 20) << SmallScreen << QStringLiteral("calendar");
}

void SearchWindowPlacementTest::opensBesideTheMainWindowAndLeavesTheCalendarInSight()
{
    QFETCH(QPoint, mainAt);
    QFETCH(QRect, screen);
    QFETCH(QString, side);
    tests::SetFixture set(QStringLiteral("set"));
    tests::ScriptedPrompts prompts;
    tests::MemoryCredentialStore store;
    tests::MainWindowFixture main(set.state, prompts);
    main.wire(&store);
    main.window->move(mainAt);
    QVERIFY(main.show());
    // The move may take effect later, and the sides below are measured from this frame.
    QTRY_COMPARE(main.window->frameGeometry().topLeft(), mainAt);

    main.menuItem("mnuFileSearch")->trigger();
    diary::frmSearch *search = main.wiring->searchWindow();
    QVERIFY(search);
    QVERIFY(QTest::qWaitForWindowExposed(search));
    const QRect mainOuter = main.window->frameGeometry();
    const QRect searchOuter = search->frameGeometry();
    const QRect calendar = main.window->calendarOnScreen();
    // A calendar rectangle outside the window would let the next check pass without meaning.
    QVERIFY(mainOuter.contains(calendar));
    QVERIFY2(!searchOuter.intersects(calendar), "the calendar stays in sight");
    QVERIFY2(screen.contains(searchOuter), "on the main window's screen, whole");
    if (side == QStringLiteral("right")) {
        // QRect::right() is the last column inside: a frame from 100 with a width of 400 ends at
        // 499, so its neighbour begins at 500.
        QCOMPARE(searchOuter.left(), mainOuter.right() + 1);
        QCOMPARE(searchOuter.top(), mainOuter.top());
    } else if (side == QStringLiteral("left")) {
        QCOMPARE(searchOuter.right(), mainOuter.left() - 1);
        QCOMPARE(searchOuter.top(), mainOuter.top());
    } else {
        // Overlap is expected here; the checks above still keep the calendar free and the search
        // window whole on its screen.
        QVERIFY(mainOuter.intersects(searchOuter));
    }
}

int main(int argc, char **argv)
{
    // The screens are the platform's before the application starts.
    vorendel::tests::TempFolder folder;
    // QApplication loads the platform named in QT_QPA_PLATFORM as it is constructed, so the file
    // has to be there by then. The folder is declared first and so outlives the application.
    const std::filesystem::path config = folder / "screens.json";
    vorendel::tests::writeFileBytes(config, screensJson());
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.c_str());
    QApplication application(argc, argv);
    SearchWindowPlacementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SearchWindowPlacementTest.moc"
