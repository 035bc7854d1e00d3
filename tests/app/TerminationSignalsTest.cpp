/*
 * Sends real signals through the chain from TerminationSignals to ClosingRequest and checks what
 * the request closes: a main window handed to it, or the set list and main window that
 * app::startUp shows. Each test builds SignalHandling before anything is raised, because without a
 * handler these signals end the process. The data rows and their enums choose the moment, such as
 * an idle window, a running transfer or an open modal box. Afterwards the tests look at the files,
 * the server and the remaining windows to see that the ordinary closing work was done.
 */
#include "OpenedSet.h"

#include "app/ClosingRequest.h"
#include "app/TerminationSignals.h"
#include "support/ScriptedPrompts.h"
#include "upload/SelectFileAnswers.h"

#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>

#include <csignal>

// SIGTERM, SIGHUP and SIGINT raised in the test process, with the program's
// handling installed as main installs it: the set list window closes as its
// close box closes it, the main window as Ctrl+Q closes it.
using namespace vorendel;
using vorendel::tests::OpenedSet;
using vorendel::tests::TempFolder;
using vorendel::tests::cp932;
using vorendel::tests::onModalWindows;
using vorendel::tests::pickAndConfirm;
using vorendel::tests::readFileBytes;
using vorendel::tests::runProgramLoop;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// Where the signal lands in the main window test; the switch there turns each value into the
// function that the program loop starts with.
enum class Moment { NothingRuns, DuringTheUploadWait, UnderTheOutputReport };
enum class SetListMoment { BeforeItShows, WhileItShows, UnderItsNameBox };

// As main connects them.
struct SignalHandling {
    SignalHandling()
    {
        QObject::connect(&signals_, &app::TerminationSignals::received, &closing, &app::ClosingRequest::request);
    }
    // Declared before signals_, so it is destroyed after it and the sender cannot outlive its
    // receiver.
    app::ClosingRequest closing;
    app::TerminationSignals signals_;
};

QWidget *shownTopLevel(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    return nullptr;
}

// Runs act from start-up's wait once the set list window shows.
void whenSetListShows(QObject *owner, std::function<void(QWidget *)> act)
{
    // Owned by the caller's object, so the timer goes away with the test even if the window never
    // shows.
    auto *poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (QWidget *window = shownTopLevel("frmSelectSet")) {
            // Stopped before act runs: act may open a modal box, whose own event loop would let
            // the timer fire again and start act a second time.
            poll->stop();
            act(window);
        }
    });
    poll->start(5);
}

}  // namespace

class TerminationSignalsTest : public QObject {
    Q_OBJECT
private slots:
    void theMainWindowClosesAsCtrlQClosesIt_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<Moment>("moment");
        QTest::newRow("SIGTERM, nothing running") << SIGTERM << Moment::NothingRuns;
        QTest::newRow("SIGHUP, nothing running") << SIGHUP << Moment::NothingRuns;
        QTest::newRow("SIGINT, nothing running") << SIGINT << Moment::NothingRuns;
        QTest::newRow("SIGTERM during the upload's wait") << SIGTERM << Moment::DuringTheUploadWait;
        QTest::newRow("SIGHUP under the output's report box") << SIGHUP << Moment::UnderTheOutputReport;
    }

    void theMainWindowClosesAsCtrlQClosesIt()
    {
        QFETCH(int, signalNumber);
        QFETCH(Moment, moment);
        SignalHandling handling;
        QVERIFY(handling.signals_.installed());
        ui::DialogPrompts prompts;
        OpenedSet set(prompts, moment == Moment::UnderTheOutputReport);
        // startUp does not run in this test, so the window to close is made known to the request
        // here.
        handling.closing.setMainWindow(*set.window);
        writeFileBytes(set.state.SetFolder / "page.html", cp932("<html>送るページ</html>\r\n"));
        set.typeTodaysEntry();
        QPointer<diary::frmMain> window = set.window;
        upload::Uploader &inetFTP = set.inetFTP();
        bool closingAfterTheTransfer = false;
        // Records how things stand at the moment closing starts: the transfer must be over and no
        // modal box may be open. A check after the loop would come too late to show this order.
        connect(window, &diary::frmMain::closingStarted, this, [&] {
            closingAfterTheTransfer = !inetFTP.busy() && QApplication::activeModalWidget() == nullptr;
        });

        std::function<void()> start;
        switch (moment) {
        case Moment::NothingRuns:
            start = [signalNumber] { std::raise(signalNumber); };
            break;
        case Moment::DuringTheUploadWait:
            // The state changes several times in one transfer, but the signal is to be raised
            // once. exchange returns the old value, false on the first change and true from then
            // on, so only the first one raises.
            connect(&inetFTP, &upload::Uploader::stateChanged, this, [signalNumber, raised = false](upload::TransferState) mutable {
                if (!std::exchange(raised, true))
                    std::raise(signalNumber);
            });
            start = [&] {
                pickAndConfirm(QStringLiteral("page.html"));
                set.trigger("mnuFileUpload");
            };
            break;
        case Moment::UnderTheOutputReport:
            // Set up before the output is triggered, because the report box holds up that call
            // until it is closed.
            onModalWindows(window, {[signalNumber](QWidget *) { std::raise(signalNumber); }});
            start = [&] { set.trigger("mnuFileOutput"); };
            break;
        }
        QCOMPARE(runProgramLoop(start), 0);

        QVERIFY(closingAfterTheTransfer);
        // Only the upload row asks for a transfer. There the page must have arrived although the
        // signal came at the first state change, so closing waits for the upload and does not cut
        // it off.
        QCOMPARE(set.onServer(QStringLiteral("page.html")), moment == Moment::DuringTheUploadWait);
        QVERIFY(!set.onServer(set.monthPageName()));
        set.checkClosingSteps();
    }

    void theSetListWindowClosesAsItsCloseBoxClosesIt_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<SetListMoment>("moment");
        QTest::newRow("SIGTERM before it shows") << SIGTERM << SetListMoment::BeforeItShows;
        QTest::newRow("SIGHUP while it shows") << SIGHUP << SetListMoment::WhileItShows;
        QTest::newRow("SIGINT under its name box") << SIGINT << SetListMoment::UnderItsNameBox;
    }

    void theSetListWindowClosesAsItsCloseBoxClosesIt()
    {
        QFETCH(int, signalNumber);
        QFETCH(SetListMoment, moment);
        SignalHandling handling;
        TempFolder folder;
        // Unsorted and with no line end after the last name, so a rewritten list can be told from
        // one left untouched.
        writeFileBytes(folder / "SetList.txt", cp932("夏の日記\r\nbeta\r\nAlpha"));
        workspace::ProgramState state;
        state.ProgramFolder = folder.path();
        ui::DialogPrompts prompts;
        QObject owner;
        // startUp blocks until the window closes, so a check after it could not report a hang. The
        // timer belongs to owner and is dropped when the test returns in time.
        QTimer::singleShot(60000, &owner, [] { qFatal("the set list window did not close"); });  // a hang
        switch (moment) {
        case SetListMoment::BeforeItShows:
            // Raised before startUp is entered: the request must still close the list window that
            // comes later.
            std::raise(signalNumber);
            break;
        case SetListMoment::WhileItShows:
            whenSetListShows(&owner, [signalNumber](QWidget *) { std::raise(signalNumber); });
            break;
        case SetListMoment::UnderItsNameBox:
            whenSetListShows(&owner, [&owner, signalNumber](QWidget *window) {
                // Set up before the click, which does not return until the name box has closed.
                // The text is typed before the signal, so that cancelling has a name to drop.
                onModalWindows(&owner, {[signalNumber](QWidget *nameBox) {
                                   static_cast<QInputDialog *>(nameBox)->setTextValue(QStringLiteral("新しい日記"));
                                   std::raise(signalNumber);
                               }});
                window->findChild<QPushButton *>(QStringLiteral("btnNew"))->click();
            });
            break;
        }

        QVERIFY(!app::startUp(state, prompts, handling.closing));

        // Written as the close box writes it: sorted, every line ended; the
        // name being typed was cancelled with its box.
        QCOMPARE(readFileBytes(folder / "SetList.txt"), cp932("Alpha\r\nbeta\r\n夏の日記\r\n"));
        // Neither the listed sets nor the name typed in the box may have left a folder behind.
        QCOMPARE(tests::everythingIn(folder.path()), (std::set<std::string>{"SetList.txt"}));
        QVERIFY(!shownTopLevel("frmSelectSet"));
        QVERIFY(!shownTopLevel("frmMain"));
    }

    // Between the set list and the main window nothing can close yet: the
    // opening's box is closed as by its close box, and the main window
    // closes, with its closing steps, as soon as the event loop runs.
    void aSignalWhileTheSetOpensClosesTheMainWindowOnceItIsShown()
    {
        SignalHandling handling;
        TempFolder folder;
        writeFileBytes(folder / "SetList.txt", "diary\r\n");  // and no QH.default: the opening tells so in a box
        workspace::ProgramState state;
        state.ProgramFolder = folder.path();
        ui::DialogPrompts prompts;
        QObject owner;
        QString boxText;
        whenSetListShows(&owner, [&](QWidget *window) {
            // Armed before the set is opened, since the box appears during that click's work. The
            // text is copied out because the box is gone by the time it can be checked.
            onModalWindows(&owner, {[&boxText](QWidget *box) {
                               boxText = static_cast<QMessageBox *>(box)->text();
                               std::raise(SIGTERM);
                           }});
            auto *list = window->findChild<QListWidget *>(QStringLiteral("lstSetList"));
            list->setCurrentRow(0);
            window->findChild<QPushButton *>(QStringLiteral("btnOpen"))->click();
        });
        // The signal during the opening must not make start-up fail: it still returns true, with
        // the main window shown.
        QVERIFY(app::startUp(state, prompts, handling.closing));
        QPointer<QWidget> window = shownTopLevel("frmMain");
        QVERIFY(window);

        // Nothing is started here, so only the request left over from the opening can close the
        // window and end the loop.
        QCOMPARE(runProgramLoop([] {}), 0);

        QVERIFY(boxText.contains(QStringLiteral("QH.default")));
        QVERIFY(window.isNull());
        // Without QH.default the settings started empty, so closing writes just the three markers
        // with nothing between them and all switches off.
        QCOMPARE(readFileBytes(folder / "diary" / "QH.cfg"),
                 QByteArray("\r\n<!--- Header End --->\r\n\r\n<!--- Loop End --->\r\n\r\n<!--- Footer End --->\r\n"
                            "Reverse = OFF\r\nAutoCreate = OFF\r\nReturnToBR = OFF"));
        QCOMPARE(readFileBytes(folder / "SetList.txt"), QByteArray("diary\r\n"));
    }
};

QTEST_MAIN(TerminationSignalsTest)
#include "TerminationSignalsTest.moc"
