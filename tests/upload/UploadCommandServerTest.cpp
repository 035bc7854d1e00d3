/*
 * Drives the command end to end. Each test builds a Fixture, which starts its own FTP server and
 * gives its address and login to both the settings and the transfer control. The answer to the
 * page picker is arranged first, then uploadChosenPage() runs, and waitForUploadEnd() holds the
 * test until the transfer is over. Only then are the bytes under the server's root, the status
 * text, the beeps and the main window compared, because the transfer is still going on when the
 * command returns.
 */
#include "upload/windows/UploadCommand.h"

#include "SelectFileAnswers.h"
#include "support/FtpServer.h"
#include "support/SetFixture.h"
#include "support/TempFolder.h"
#include "support/UploadReport.h"
#include "support/ScriptedUploader.h"
#include "upload/TransferControl.h"
#include "upload/windows/frmSendState.h"
#include "workspace/ProgramState.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QPushButton>
#include <QtTest>

// The Upload command through the real transfer control, against a real FTP
// server: what lands there, and what the person sees meanwhile.
using namespace vorendel;
using vorendel::tests::FtpServer;
using vorendel::tests::TempFolder;
using vorendel::tests::child;
using vorendel::tests::clickName;
using vorendel::tests::cp932;
using vorendel::tests::fileTransferReport;
using vorendel::tests::fullUploadText;
using vorendel::tests::pickAndConfirm;
using vorendel::tests::readFileBytes;
using vorendel::tests::whenSelectFileOpens;
using vorendel::tests::writeFileBytes;
using upload::frmSelectFile;
namespace fs = std::filesystem;

namespace {

// Mixes CP932 text with each of the 256 byte values, zero, lone CR and lone LF among them. A
// transfer that converts line ends, re-encodes text or stops at a zero byte would therefore change
// the page and fail the comparison.
QByteArray pageBytes()
{
    QByteArray bytes = cp932("<html><body>四月の日記\r\n");
    // The counter is an int because a char could not count up to 256; the cast then keeps the low
    // eight bits, so 255 is appended as byte 0xFF.
    for (int value = 0; value < 256; ++value)
        bytes.append(static_cast<char>(value));
    return bytes + "\r\n</body></html>\r\n";
}

// A set folder, a real FTP server with a user of the test's own, the
// transfer control set up as the FTP settings set it, and a main window.
struct Fixture {
    // Members are built before this body runs, so the server already has its URL and login here.
    // Options such as refused folders must be passed in, as the server takes them at construction.
    explicit Fixture(FtpServer::Options options = {}) : server(std::move(options))
    {
        // The Directory in these settings is what the command asks the server for, so a test may
        // still change it before starting an upload. The control gets its own copy of the URL and
        // login below.
        state.FtpSettings = {true, server.url(), QStringLiteral("www"), server.user(), server.password(), false};
        control.setURL(server.url());
        control.setUserName(server.user());
        control.setPassword(server.password());
        // Counts beeps in place of sounding them, so a test can tell one beep from none.
        command.setBeep([this] { ++beeps; });
        // Makes the directory the settings name; without it the directory change would be refused
        // and pages would land in the login directory instead.
        serverFolder(QStringLiteral("www"));
        mainWindow.show();
    }

    void serverFolder(const QString &name) const { QDir(QString::fromStdString(server.root().string())).mkpath(name); }
    // Writes into the local set folder, not onto the server, so a page found under the server's
    // root can only have got there by an upload.
    void page(const char *name, const QByteArray &bytes = pageBytes()) const
    {
        writeFileBytes(state.SetFolder / name, bytes);
    }
    // Null until an upload has shown the window, which is why statusText() tests it and gives an
    // empty string then.
    upload::frmSendState *statusWindow() { return command.statusWindow().window(); }
    QString statusText() { return statusWindow() ? statusWindow()->statusText() : QString(); }
    bool onServer(const char *relative) const { return fs::exists(server.root() / relative); }

    // The order of these members matters: state is a reference into set, and command is built from
    // state, control and mainWindow, so each must be declared after what it uses. Destruction runs
    // the other way, and command goes before the objects it was given.
    FtpServer server;
    tests::SetFixture set;
    workspace::ProgramState &state = set.state;
    QMainWindow mainWindow;
    upload::Uploader control{tests::transferControls()};
    upload::UploadCommand command{state, control, mainWindow};
    int beeps = 0;
};

}  // namespace

// Qt Test runs each private slot as a test of its own; a slot ending in _data supplies the rows
// for the slot of the same name, which then runs once a row with a new Fixture.
class UploadCommandServerTest : public QObject {
    Q_OBJECT
private slots:
    void upload_fromPickToTheFileOnTheServer()
    {
        Fixture f;
        f.page("200404.html");
        // A second page that is not picked; its absence from the server later shows that only the
        // chosen page is sent.
        f.page("200403.html", "other month");
        bool watched = false;
        // What the person sees while the transfer runs.
        QObject::connect(&f.control, &upload::Uploader::stateChanged, &f.mainWindow, [&] {
            // Only the first state change is examined. The flag also proves afterwards that the
            // checks ran at all, since a lambda that was never called would fail nothing.
            if (watched)
                return;
            watched = true;
            QVERIFY(!f.mainWindow.isEnabled());
            // overrideCursor() is null when no override is set, so this must hold before the shape
            // is read.
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            QVERIFY(f.statusWindow()->isVisible());
            QVERIFY(f.statusWindow()->isEnabled());
        });

        // Arranged before the command starts, because the picker opens inside uploadChosenPage().
        pickAndConfirm(QStringLiteral("200404.html"));
        f.command.uploadChosenPage();
        QVERIFY(tests::waitForUploadEnd(f.control));

        QVERIFY(watched);
        QCOMPARE(readFileBytes(f.server.root() / "www" / "200404.html"), pageBytes());
        QVERIFY(!f.onServer("www/200403.html"));
        QCOMPARE(f.statusText(), fullUploadText());
        QVERIFY(f.statusWindow()->isVisible());
        QVERIFY(f.mainWindow.isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(f.beeps, 0);
    }

    void upload_landsInTheDirectoryOrTheLoginDirectory_data()
    {
        // The landsAt paths are relative to the server's root. In both refused rows the send still
        // follows, so the page ends up in the login directory: "private" gives 200404.html, not
        // private/200404.html.
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("landsAt");
        QTest::addColumn<bool>("refused");
        QTest::newRow("directory") << QStringLiteral("www") << QStringLiteral("www/200404.html") << false;
        QTest::newRow("empty directory") << QString() << QStringLiteral("200404.html") << false;
        QTest::newRow("refused directory") << QStringLiteral("private") << QStringLiteral("200404.html") << true;
        QTest::newRow("missing directory") << QStringLiteral("nowhere") << QStringLiteral("200404.html") << true;
    }

    void upload_landsInTheDirectoryOrTheLoginDirectory()
    {
        QFETCH(QString, directory);
        QFETCH(QString, landsAt);
        QFETCH(bool, refused);
        FtpServer::Options options;
        options.refusedFolders = {QStringLiteral("private")};
        Fixture f(options);
        f.state.FtpSettings.Directory = directory;
        f.page("200404.html");

        pickAndConfirm(QStringLiteral("200404.html"));
        f.command.uploadChosenPage();
        QVERIFY(tests::waitForUploadEnd(f.control));

        QCOMPARE(readFileBytes(f.server.root() / landsAt.toStdString()), pageBytes());
        // indexOf() gives -1 when the error line is absent, so the test error >= 0 must agree with
        // the row's refused flag.
        const QStringList shown = f.statusText().split(QStringLiteral("\r\n"));
        const qsizetype error = shown.indexOf(QString::fromUtf8("エラーが発生しました！"));
        QCOMPARE(error >= 0, refused);
        if (refused) {
            // The reason follows the four blanks, with the server's refusal.
            const QString reason = shown[error + 1];
            QVERIFY2(reason.startsWith(QString::fromUtf8("    サーバーがディレクトリの変更を断りました（サーバーの応答：550 ")) &&
                         reason.endsWith(QString::fromUtf8("）")),
                     qPrintable(reason));
            // The heading of the send comes directly after the error line and its reason: with the
            // error at index 9, the reason is at 10 and the heading at 11.
            QCOMPARE(shown.indexOf(QString::fromUtf8("**ファイルを転送します**")), error + 2);
        }
        QVERIFY(f.statusText().endsWith(fileTransferReport()));
        // A refused directory is reported but does not count as a failed upload, so there is no
        // beep in any row.
        QCOMPARE(f.beeps, 0);
    }

    void upload_ofAPageGoneMeanwhile_givesTheFailureLineABeepAndAnEnabledWindow()
    {
        Fixture f;
        f.page("200404.html");
        const settings::FtpSettings settingsBefore = f.state.FtpSettings;

        // The page is still there when its name is clicked and is removed before OK, so the
        // command gets a valid choice whose file can no longer be opened.
        whenSelectFileOpens([&f](frmSelectFile *window) {
            clickName(window, QStringLiteral("200404.html"));
            fs::remove(f.state.SetFolder / "200404.html");  // gone before it is sent
            child<QPushButton>(window, "btnOK")->click();
        });
        f.command.uploadChosenPage();
        QVERIFY(tests::waitForUploadEnd(f.control));

        const QStringList shown = f.statusText().split(QStringLiteral("\r\n"));
        // The text ends in CR LF, so the split leaves an empty last element; the failure line is
        // second from the end and the heading third. value() gives an empty string for an index
        // out of range, so a text that is too short fails the comparison instead of stopping the
        // program.
        QCOMPARE(shown.value(shown.size() - 3), QString::fromUtf8("**ファイルを転送します**"));
        const QString failure = shown.value(shown.size() - 2);
        const QString path = QString::fromStdString((f.state.SetFolder / "200404.html").string());
        // Only the two ends are compared, since the words between them are the system's reason for
        // the failed open.
        QVERIFY2(failure.startsWith(QString::fromUtf8("!!!送るファイルを読めません：") + path + QStringLiteral(": ")) &&
                     failure.endsWith(QStringLiteral("(37)")),
                 qPrintable(failure));
        QCOMPARE(shown.last(), QString());
        QCOMPARE(f.beeps, 1);
        QVERIFY(f.mainWindow.isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(f.statusWindow()->isVisible());
        QCOMPARE(f.state.FtpSettings, settingsBefore);
        QVERIFY(!f.onServer("www/200404.html"));
    }

    void upload_secondStartsWithOnlyItsFirstLineInTheSameWindow()
    {
        Fixture f;
        f.page("200404.html");
        pickAndConfirm(QStringLiteral("200404.html"));
        f.command.uploadChosenPage();
        QVERIFY(tests::waitForUploadEnd(f.control));
        upload::frmSendState *first = f.statusWindow();

        // New contents under the same name, so the last comparison can tell the second upload from
        // the first.
        f.page("200404.html", "changed");
        QString textAtFirstState;
        QObject::connect(&f.control, &upload::Uploader::stateChanged, &f.mainWindow, [&] {
            // Keeps the text of the first state change only. It must hold nothing of the first
            // upload's report, which shows that the window is emptied before the second one
            // starts.
            if (textAtFirstState.isEmpty())
                textAtFirstState = f.statusText();
        });
        pickAndConfirm(QStringLiteral("200404.html"));
        f.command.uploadChosenPage();
        QVERIFY(tests::waitForUploadEnd(f.control));

        QCOMPARE(textAtFirstState, QString::fromUtf8("**ディレクトリ変更要求をします**\r\n接続先を探しています...\r\n"));
        QCOMPARE(f.statusText(), fullUploadText());
        QCOMPARE(f.statusWindow(), first);
        QCOMPARE(readFileBytes(f.server.root() / "www" / "200404.html"), QByteArray("changed"));
    }

    void upload_goesOnWhenTheStatusWindowIsHiddenMeanwhile()
    {
        Fixture f;
        f.page("200404.html");
        QObject::connect(&f.control, &upload::Uploader::stateChanged, &f.mainWindow, [&](upload::TransferState transferState) {
            const int state = static_cast<int>(transferState);
            // Closes the window in mid-transfer. The close button only hides it: the same window
            // still collects the remaining lines, and its text is complete at the end.
            if (state == 2)
                child<QPushButton>(f.statusWindow(), "btnClose")->click();
        });

        pickAndConfirm(QStringLiteral("200404.html"));
        f.command.uploadChosenPage();
        QVERIFY(tests::waitForUploadEnd(f.control));

        QVERIFY(!f.statusWindow()->isVisible());
        QCOMPARE(f.statusText(), fullUploadText());
        QCOMPARE(readFileBytes(f.server.root() / "www" / "200404.html"), pageBytes());
    }
};

// Supplies main() with a QApplication, which the windows need. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(UploadCommandServerTest)
#include "UploadCommandServerTest.moc"
