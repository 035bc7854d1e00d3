#include "OpenedSet.h"

#include "app/MainWindowWiring.h"
#include "support/ScriptedPrompts.h"
#include "support/UploadReport.h"
#include "upload/SelectFileAnswers.h"
#include "upload/windows/frmSendState.h"
#include "upload/windows/frmSelectFile.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

// The main window closed while one of its commands runs: while an upload
// waits for the server (the close box and the window manager's close reach
// the disabled window) or while a box stands over it (as a termination
// signal closes it). The close waits for the command; then the closing steps
// run in full and the program's event loop ends with 0.
using namespace vorendel;
using vorendel::tests::OpenedSet;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::child;
using vorendel::tests::cp932;
using vorendel::tests::fullUploadText;
using vorendel::tests::onModalWindows;
using vorendel::tests::pickAndConfirm;
using vorendel::tests::readFileBytes;
using vorendel::tests::runProgramLoop;
using vorendel::tests::writeFileBytes;

namespace {

enum class Command { Upload, Output };
enum class Phase { DirectoryChange, FileTransfer };
enum class CloseBy { CloseBox, CloseCall };

QWidget *topLevel(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name))
            return widget;
    return nullptr;
}

// Sees every close event of the main window first and notes whether the
// transfer was still running when one came.
class CloseWitness final : public QObject {
public:
    CloseWitness(QWidget &window, const upload::Uploader &client) : m_client(client)
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close && !cameDuringTransfer)
            cameDuringTransfer = m_client.busy();
        return false;
    }
    bool cameDuringTransfer = false;

private:
    const upload::Uploader &m_client;
};

void clickButton(QWidget *box, QMessageBox::StandardButton button)
{
    auto *messageBox = qobject_cast<QMessageBox *>(box);
    if (!messageBox || !messageBox->button(button))
        qFatal("not the box the test expected");
    messageBox->button(button)->click();
}

}  // namespace

class MainWindowClosingTest : public QObject {
    Q_OBJECT
private slots:
    void aCloseDuringAnUploadWaitsForItsEndThenRunsTheClosingSteps_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<CloseBy>("closeBy");
        QTest::newRow("Upload, close box during the CD") << Command::Upload << Phase::DirectoryChange << CloseBy::CloseBox;
        QTest::newRow("Upload, close box during the SEND") << Command::Upload << Phase::FileTransfer << CloseBy::CloseBox;
        QTest::newRow("Upload, close() during the SEND") << Command::Upload << Phase::FileTransfer << CloseBy::CloseCall;
        QTest::newRow("HTML output, close box during the CD")
            << Command::Output << Phase::DirectoryChange << CloseBy::CloseBox;
        QTest::newRow("HTML output, close box during the SEND")
            << Command::Output << Phase::FileTransfer << CloseBy::CloseBox;
        QTest::newRow("HTML output, close() during the CD")
            << Command::Output << Phase::DirectoryChange << CloseBy::CloseCall;
    }

    void aCloseDuringAnUploadWaitsForItsEndThenRunsTheClosingSteps()
    {
        QFETCH(Command, command);
        QFETCH(Phase, phase);
        QFETCH(CloseBy, closeBy);
        const bool output = command == Command::Output;
        ScriptedPrompts prompts;
        prompts.answerMessage(QMessageBox::Cancel);  // the output's report: the page is not opened
        prompts.answerMessage(QMessageBox::Ok);      // the output's question: upload it
        OpenedSet set(prompts, output);
        const QString page = output ? set.monthPageName() : QStringLiteral("page.html");
        if (!output)
            writeFileBytes(set.state.SetFolder / page.toStdString(), cp932("<html>手で書いたページ</html>\r\n"));
        set.typeTodaysEntry();
        QPointer<diary::frmMain> window = set.window;

        upload::Uploader &inetFTP = set.inetFTP();
        CloseWitness witness(*window, inetFTP);
        int requestsEnded = 0;
        bool closed = false;
        const int closingRequest = phase == Phase::DirectoryChange ? 0 : 1;
        connect(&inetFTP, &upload::Uploader::stateChanged, this, [&](upload::TransferState state) {
            const int stateNumber = static_cast<int>(state);
            if (stateNumber == 11 || stateNumber == 12) {
                ++requestsEnded;
                return;
            }
            if (closed || requestsEnded != closingRequest)
                return;
            closed = true;
            // At once, while the uploader still works on its thread: as the
            // window manager's close or a close() of the program's own.
            if (closeBy == CloseBy::CloseBox) {
                QCloseEvent closeBox;
                QCoreApplication::sendEvent(window->windowHandle(), &closeBox);
            } else {
                window->close();
            }
        });
        bool closingAfterTheTransfer = false;
        QString statusAtClosing;
        connect(window, &diary::frmMain::closingStarted, this, [&] {
            closingAfterTheTransfer = !inetFTP.busy() && window->isEnabled();
            if (QWidget *status = topLevel("frmSendState"))
                statusAtClosing = static_cast<upload::frmSendState *>(status)->statusText();
        });

        QCOMPARE(runProgramLoop([&] {
                     if (!output)
                         pickAndConfirm(page);
                     set.trigger(output ? "mnuFileOutput" : "mnuFileUpload");
                 }),
                 0);

        QVERIFY(closed);
        QVERIFY(witness.cameDuringTransfer);
        QVERIFY(closingAfterTheTransfer);
        QCOMPARE(statusAtClosing, fullUploadText());
        QCOMPARE(readFileBytes(set.serverPage(page)), readFileBytes(set.state.SetFolder / page.toStdString()));
        set.checkClosingSteps();
    }

    // A close while a box or the file selection window stands over the main
    // window, as a termination signal closes it: each box is closed as by its
    // close box, also the one the command asks next, and then the window closes.
    void aCloseUnderABoxAnswersItAsItsCloseBoxThenRunsTheClosingSteps_data()
    {
        QTest::addColumn<QByteArray>("menuItem");
        QTest::addColumn<bool>("autoUpload");
        QTest::addColumn<int>("boxesAnswered");  // by the person, before the close comes

        QTest::newRow("the output's report box") << QByteArray("mnuFileOutput") << true << 0;
        QTest::newRow("the output's upload question") << QByteArray("mnuFileOutput") << true << 1;
        QTest::newRow("the file selection window") << QByteArray("mnuFileUpload") << false << 0;
        QTest::newRow("the delete question") << QByteArray("mnuFileDelete") << false << 0;
    }

    void aCloseUnderABoxAnswersItAsItsCloseBoxThenRunsTheClosingSteps()
    {
        QFETCH(QByteArray, menuItem);
        QFETCH(bool, autoUpload);
        QFETCH(int, boxesAnswered);
        ui::DialogPrompts prompts;
        OpenedSet set(prompts, autoUpload);
        writeFileBytes(set.state.SetFolder / "page.html", "<html></html>\r\n");
        set.typeTodaysEntry();
        QPointer<diary::frmMain> window = set.window;
        int pagesOpened = 0;
        window->findChild<app::MainWindowWiring *>()->outputCommand().setPageOpener(
            [&](const std::filesystem::path &) { ++pagesOpened; });
        bool noBoxAtClosing = false;
        connect(window, &diary::frmMain::closingStarted, this,
                [&] { noBoxAtClosing = QApplication::activeModalWidget() == nullptr; });

        std::vector<std::function<void(QWidget *)>> acts;
        if (boxesAnswered == 1)
            acts.push_back([](QWidget *report) { clickButton(report, QMessageBox::Cancel); });
        acts.push_back([window](QWidget *) { window->close(); });
        onModalWindows(window, std::move(acts));

        QCOMPARE(runProgramLoop([&] { set.trigger(menuItem.constData()); }), 0);

        QVERIFY(noBoxAtClosing);
        QCOMPARE(pagesOpened, 0);
        QVERIFY(!set.onServer(set.monthPageName()));
        QVERIFY(!set.onServer(QStringLiteral("page.html")));
        set.checkClosingSteps();
    }
};

QTEST_MAIN(MainWindowClosingTest)
#include "MainWindowClosingTest.moc"
