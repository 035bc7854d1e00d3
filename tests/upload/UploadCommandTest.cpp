/*
 * Runs the command without a network: a ScriptedUploader answers its requests from a list of
 * replies and records what was asked. Tests set the replies and the picker's answer first, then
 * call Fixture::upload(), which starts the command and waits for the end. They then compare the
 * exact status text, the recorded operations, the beeps and the main window's state. The last test
 * leaves the command aside and checks the state lines directly.
 */
#include "upload/windows/UploadCommand.h"

#include "SelectFileAnswers.h"
#include "support/ScriptedUploader.h"
#include "support/SetFixture.h"
#include "support/TempFolder.h"
#include "support/UploadReport.h"
#include "upload/windows/StatusLines.h"
#include "upload/windows/frmSendState.h"
#include "workspace/ProgramState.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QtTest>

#include <optional>

// The Upload command over a scripted FTP client: what the person sees in
// the status window and the main window, for an upload and for the failure
// of each step. Against a real server: UploadCommandServerTest.
using namespace vorendel;
using vorendel::tests::ScriptedFtpClient;
using vorendel::tests::TempFolder;
using vorendel::tests::child;
using vorendel::tests::clickName;
using vorendel::tests::fullUploadText;
using vorendel::tests::pickAndConfirm;
using vorendel::tests::whenSelectFileOpens;
using vorendel::tests::writeFileBytes;
using upload::frmSelectFile;
namespace fs = std::filesystem;

namespace {

const QString Url = QStringLiteral("ftp://diary.example.jp");

// A set folder with a page, the FTP settings applied to a scripted client,
// and a main window.
struct Fixture {
    // Only the URL is set on the uploader, while the settings also hold a user and a password. A
    // request takes its login from the uploader and not from the settings, so its user name stays
    // empty here.
    Fixture()
    {
        state.FtpSettings = {true, Url, QStringLiteral("www"), QStringLiteral("taro"), QStringLiteral("pw"), false};
        scripted.uploader.setURL(Url);
        command.setBeep([this] { ++beeps; });
        // The page must exist in the set folder for the picker to offer it.
        writeFileBytes(state.SetFolder / "200404.html", "page");
        mainWindow.show();
    }

    upload::frmSendState *statusWindow() { return command.statusWindow().window(); }
    QString statusText() { return statusWindow() ? statusWindow()->statusText() : QString(); }
    std::vector<upload::TransferOperation> operations() const { return scripted.operations(); }
    // The operations a whole upload asks for, in order: the directory first, then the send with
    // the full local path and the bare page name for the server.
    std::vector<upload::TransferOperation> cdThenSend() const
    {
        return {upload::ChangeDirectory{QStringLiteral("www")},
                upload::SendFile{QString::fromStdString((state.SetFolder / "200404.html").string()),
                                 QStringLiteral("200404.html")}};
    }
    // Starts the Upload command and waits for its upload to end.
    void upload()
    {
        // Whoever calls this must have arranged the picker's answer already. The wait also
        // succeeds when nothing was started, which the cancelled picks rely on. A failed QVERIFY
        // here is recorded but returns from this helper only, not from the test that called it.
        command.uploadChosenPage();
        QVERIFY(tests::waitForUploadEnd(scripted.uploader));
    }

    // state refers into set, and command is built from state, the uploader and the main window, so
    // these declarations must keep their order.
    tests::SetFixture set;
    workspace::ProgramState &state = set.state;
    QMainWindow mainWindow;
    tests::ScriptedUploader scripted;
    upload::UploadCommand command{state, scripted.uploader, mainWindow};
    int beeps = 0;
};

}  // namespace

class UploadCommandTest : public QObject {
    Q_OBJECT
private slots:
    void upload_showsEveryLineWhileTheMainWindowWaits()
    {
        Fixture f;
        int statesSeen = 0;
        // What the person sees while the transfer runs.
        QObject::connect(&f.scripted.uploader, &upload::Uploader::stateChanged, &f.mainWindow, [&] {
            // Counts and checks each state change, not just the first, so a main window enabled
            // too early between the two requests would be caught.
            ++statesSeen;
            QVERIFY(!f.mainWindow.isEnabled());
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            QVERIFY(f.statusWindow()->isVisible());
            QVERIFY(f.statusWindow()->isEnabled());
        });

        pickAndConfirm(QStringLiteral("200404.html"));
        f.upload();

        // Counts the signals of the directory change and of the send together; a state dropped or
        // reported twice changes the number even where the text might look right.
        QCOMPARE(statesSeen, 16);
        QCOMPARE(f.statusText(), fullUploadText());
        QCOMPARE(f.operations(), f.cdThenSend());
        QCOMPARE(f.scripted.requests().back().server.url, Url);
        QCOMPARE(f.scripted.requests().back().server.userName, QString());  // as the settings last gave it: none
        QVERIFY(f.statusWindow()->isVisible());
        QVERIFY(f.mainWindow.isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(f.beeps, 0);
    }

    void upload_aRefusedDirectoryStillLetsTheSendFollow()
    {
        Fixture f;
        // Holds a reply for the directory change only. The send finds no reply left in the list
        // and completes normally.
        f.scripted.replies = {ScriptedFtpClient::endsInError(ScriptedFtpClient::RefusedCd,
                                                             transferFailure(9, QStringLiteral("550 Permission denied.")))};

        pickAndConfirm(QStringLiteral("200404.html"));
        f.upload();

        QCOMPARE(f.operations(), f.cdThenSend());
        // The server's own words from the scripted failure stand inside the brackets of the reason
        // line. Its number 9 is not shown, unlike the numbers of requests that cannot start, which
        // end their "!!!" line.
        QCOMPARE(f.statusText(),
                 QString::fromUtf8("**ディレクトリ変更要求をします**\r\n"
                                   "接続先を探しています...\r\n"
                                   "接続先を発見しました\r\n"
                                   "接続しています...\r\n"
                                   "接続完了しました\r\n"
                                   "データ送受信中\r\n"
                                   "データ送受信中\r\n"
                                   "データ送受信中\r\n"
                                   "データ送受信中\r\n"
                                   "エラーが発生しました！\r\n"
                                   "    サーバーがディレクトリの変更を断りました（サーバーの応答：550 Permission denied.）\r\n") +
                     tests::fileTransferReport());
        QCOMPARE(f.beeps, 0);
        QVERIFY(f.mainWindow.isEnabled());
    }

    void upload_thatCannotStart_givesTheFailureLineABeepAndAnEnabledWindow_data()
    {
        // In the first row the scripted words "still running" do not appear: the message for -2 is
        // the program's own. In the second row the scripted detail, path and system reason, is
        // kept between the message and (37).
        QTest::addColumn<bool>("atTheSend");
        QTest::addColumn<QString>("text");
        QTest::newRow("directory change") << false
                                          << QString::fromUtf8("**ディレクトリ変更要求をします**\r\n"
                                                               "!!!前の要求がまだ終わっていません(-2)\r\n");
        QTest::newRow("file transfer") << true
                                       << tests::directoryChangeReport() +
                                              QString::fromUtf8("**ファイルを転送します**\r\n"
                                                                "!!!送るファイルを読めません：/set/200404.html: "
                                                                "Permission denied(37)\r\n");
    }
    void upload_thatCannotStart_givesTheFailureLineABeepAndAnEnabledWindow()
    {
        QFETCH(bool, atTheSend);
        QFETCH(QString, text);
        Fixture f;
        const settings::FtpSettings settingsBefore = f.state.FtpSettings;
        // For a failure at the send, the directory change must first complete, hence two replies.
        // Otherwise the very first request fails to start.
        if (atTheSend)
            f.scripted.replies = {ScriptedFtpClient::completes(ScriptedFtpClient::NewConnectionCd),
                                  ScriptedFtpClient::cannotStart(
                                      transferFailure(37, QStringLiteral("/set/200404.html: Permission denied")))};
        else
            f.scripted.replies = {ScriptedFtpClient::cannotStart(transferFailure(-2, QStringLiteral("still running")))};

        pickAndConfirm(QStringLiteral("200404.html"));
        f.upload();

        QCOMPARE(f.statusText(), text);
        // A directory change that cannot start ends the upload, so the send is never asked for:
        // one operation. A refused one, by contrast, lets the send follow.
        QCOMPARE(f.operations().size(), atTheSend ? 2 : 1);
        QCOMPARE(f.beeps, 1);
        QVERIFY(f.mainWindow.isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(f.statusWindow()->isVisible());
        // A failed upload leaves the stored settings as they were.
        QCOMPARE(f.state.FtpSettings, settingsBefore);
    }

    void upload_cancelledOrClosedPick_uploadsNothingAndShowsNoStatusWindow_data()
    {
        // Both ways of leaving the picker are tried with and without an earlier upload, because
        // the status window does not exist in the one case and exists but is hidden in the other.
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("afterAnUpload");
        QTest::newRow("cancel") << false << false;
        QTest::newRow("close box") << true << false;
        QTest::newRow("cancel after an upload") << false << true;
        QTest::newRow("close box after an upload") << true << true;
    }
    void upload_cancelledOrClosedPick_uploadsNothingAndShowsNoStatusWindow()
    {
        QFETCH(bool, closeBox);
        QFETCH(bool, afterAnUpload);
        Fixture f;
        QString textBefore;
        // The earlier upload creates the status window, and the close button then hides it. Its
        // text is kept so that a cancelled pick which cleared it or brought the window back would
        // show.
        if (afterAnUpload) {
            pickAndConfirm(QStringLiteral("200404.html"));
            f.upload();
            child<QPushButton>(f.statusWindow(), "btnClose")->click();
            textBefore = f.statusText();
        }
        // Taken after the earlier upload, so the later comparison counts only what the cancelled
        // pick adds: nothing.
        const std::size_t requestsBefore = f.scripted.requests().size();

        // A page is selected before the picker is left, so the test shows that a selection without
        // OK is ignored.
        whenSelectFileOpens([closeBox](frmSelectFile *window) {
            clickName(window, QStringLiteral("200404.html"));
            if (closeBox)
                window->close();
            else
                child<QPushButton>(window, "btnCancel")->click();
        });
        f.upload();

        QVERIFY(!f.scripted.uploader.busy());
        QCOMPARE(f.scripted.requests().size(), requestsBefore);
        // Without an earlier upload the window must not even have been created, so its pointer is
        // null; with one, it stays hidden and unchanged.
        if (afterAnUpload) {
            QVERIFY(!f.statusWindow()->isVisible());
            QCOMPARE(f.statusText(), textBefore);
        } else {
            QVERIFY(!f.statusWindow());
        }
        QVERIFY(f.mainWindow.isEnabled());
    }

    void upload_endsWithItsWholeReportPaintedAndTheMainWindowPaintedEnabled()
    {
        Fixture f;
        // What each paint of the status box and of the main window showed.
        struct Paints final : QObject {
            Fixture &fixture;
            QString statusPainted;
            // Empty until the main window is painted at all, so "never painted" can be told from
            // "painted while disabled"; both fail the final comparison with true.
            std::optional<bool> mainWindowPaintedEnabled;
            explicit Paints(Fixture &f) : fixture(f) {}
            // Each paint overwrites what the one before it noted, so the values left at the end
            // belong to the last paint. Returning false lets every event go on to its receiver,
            // and the windows behave as usual.
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Paint) {
                    // A scrolling text box paints on its viewport, a child widget, so the name is
                    // looked up on the parent of the watched object.
                    if (watched->parent() && watched->parent()->objectName() == QStringLiteral("txtStatus"))
                        statusPainted = fixture.statusText();
                    else if (watched == &fixture.mainWindow)
                        mainWindowPaintedEnabled = fixture.mainWindow.isEnabled();
                }
                return false;
            }
        } paints(f);
        // Installed on the application, the filter sees the events of all its widgets, the
        // viewport included, without having to be attached to a window that does not exist yet.
        qApp->installEventFilter(&paints);

        pickAndConfirm(QStringLiteral("200404.html"));
        f.upload();
        // Delivers repaint requests that are still queued when the upload ends, while the filter
        // can still note them.
        QCoreApplication::sendPostedEvents();
        qApp->removeEventFilter(&paints);

        QCOMPARE(paints.statusPainted, fullUploadText());
        QCOMPARE(paints.mainWindowPaintedEnabled, std::optional<bool>(true));
    }

    void upload_thePageOfTheOutputCommandGoesTheSameWay()
    {
        Fixture f;
        // The page is named directly, so no picker opens and no answer is arranged; from there on
        // the text and operations are the same as for a picked page.
        f.command.uploadPage(QStringLiteral("200404.html"));
        QVERIFY(tests::waitForUploadEnd(f.scripted.uploader));

        QCOMPARE(f.statusText(), fullUploadText());
        QCOMPARE(f.operations(), f.cdThenSend());
        QVERIFY(f.statusWindow()->isVisible());
    }

    void stateLines_ofEveryNumber()
    {
        QString text;
        // Seven numbers give eight lines, as 11 gives two: the error line and its reason. 99, 0,
        // 13, -1 and 65535 each add just a CR LF, so an unknown number can neither fail nor read
        // past the known lines.
        for (int state : {99, 6, 11, 0, 13, -1, 65535})
            text += upload::stateLine(state);
        // No request has failed: the reason line of 11 stays blank; outside 1 to 12, each an empty line.
        QCOMPARE(text, QString::fromUtf8("\r\nデータ送受信中\r\nエラーが発生しました！\r\n    \r\n\r\n\r\n\r\n\r\n"));
    }
};

// Makes a QApplication before the tests run, as widgets cannot be created without one.
QTEST_MAIN(UploadCommandTest)
#include "UploadCommandTest.moc"
