/*
 * Starts uploads through UploadCommand as the main window would, then checks the questions asked,
 * the status text, the stored page and known_hosts. The Fixture joins a program state, a window,
 * the transfer control and a server, and routes host-key questions to ScriptedPrompts. Each test
 * prepares its answer first, calls pickAndConfirm() before uploadChosenPage(), and waits for the
 * end before it looks at results. One test replaces the scripted answers with a real message box.
 */
#include "upload/windows/UploadCommand.h"

#include "SelectFileAnswers.h"
#include "support/ScriptedPrompts.h"
#include "support/SshServer.h"
#include "support/SetFixture.h"
#include "support/TempFolder.h"
#include "support/UploadReport.h"
#include "support/ScriptedUploader.h"
#include "upload/TransferControl.h"
#include "upload/windows/CertificateQuestion.h"
#include "upload/windows/frmSendState.h"
#include "workspace/ProgramState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

// The Upload command by sftp:// through the real transfer control and the
// real host-key box (answered by a script), against a real sshd whose host
// key the HOME of the test does not know yet.
using namespace vorendel;
using vorendel::tests::SshServer;
using vorendel::tests::TempFolder;
using vorendel::tests::fullUploadText;
using vorendel::tests::pickAndConfirm;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// The order of the members matters: state refers into set, questions uses prompts and mainWindow,
// and command uses state, control and mainWindow. Destruction runs the other way, so the command
// goes before what it refers to.
struct Fixture {
    Fixture()
    {
        home = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(userHome.path().string()));
        state.FtpSettings = {true, server.url(), QString(), server.user(), server.password(), false};
        control.setURL(server.url());
        control.setUserName(server.user());
        control.setPassword(server.password());
        control.setTrustQuestions(questions);
        command.setBeep([] {});
        // Japanese text and a "\r\n" in the page make any change of encoding or line ends visible
        // when the stored bytes are compared.
        writeFileBytes(state.SetFolder / "200404.html", "<html>四月</html>\r\n");
        mainWindow.show();
    }
    ~Fixture() { qputenv("HOME", home); }

    // The command may have no status window yet; the text is then empty instead of a null pointer
    // being followed.
    QString statusText() { return command.statusWindow().window() ? command.statusWindow().window()->statusText() : QString(); }
    fs::path knownHosts() const { return userHome / ".ssh/known_hosts"; }

    QByteArray home;
    TempFolder userHome;
    SshServer server;
    tests::SetFixture set;
    workspace::ProgramState &state = set.state;
    QMainWindow mainWindow;
    tests::ScriptedPrompts prompts;
    upload::PromptedTrustQuestions questions{prompts, &mainWindow};
    upload::Uploader control{tests::trustingTransferControls(state.SetFolder / ".vorendel-pins")};
    upload::UploadCommand command{state, control, mainWindow};
};

}  // namespace

class SftpUploadWindowTest : public QObject {
    Q_OBJECT
private slots:
    void unknownHostKeyAnsweredYes_asksOnceAndThePageLands()
    {
        Fixture f;
        // One answer is queued for the two uploads of this test.
        f.prompts.answerMessage(QMessageBox::Yes);

        pickAndConfirm(QStringLiteral("200404.html"));
        f.command.uploadChosenPage();
        QVERIFY(tests::waitForUploadEnd(f.control));

        QCOMPARE(f.prompts.messages.size(), 1);
        QCOMPARE(f.prompts.messages.front().title, QStringLiteral("QH"));
        QVERIFY(f.prompts.messages.front().text.contains(QStringLiteral("127.0.0.1:%1").arg(f.server.port())));
        QCOMPARE(readFileBytes(f.server.home() / "200404.html"), QByteArray("<html>四月</html>\r\n"));
        // The fixture makes no .ssh folder, so the upload has created it along with the file.
        QCOMPARE(readFileBytes(f.knownHosts()),
                 "[127.0.0.1]:" + QByteArray::number(f.server.port()) + ' ' + f.server.hostKey() + '\n');
        QCOMPARE(f.statusText(), fullUploadText());

        pickAndConfirm(QStringLiteral("200404.html"));
        f.command.uploadChosenPage();
        QVERIFY(tests::waitForUploadEnd(f.control));
        // Still 1 after the second upload: the key accepted in the first is not asked about again.
        QCOMPARE(f.prompts.messages.size(), 1);
        QCOMPARE(f.statusText(), fullUploadText());
    }

    // The real box runs its own event loop on the window thread while the
    // transfer waits inside libcurl's host-key check for the answer, then goes on.
    void unknownHostKeyInARealBox_theUploadWaitsForTheAnswer()
    {
        Fixture f;
        ui::DialogPrompts dialogs;
        upload::PromptedTrustQuestions questions(dialogs, &f.mainWindow);
        f.control.setTrustQuestions(questions);
        bool answered = false;
        // The function captures itself by reference in order to schedule itself again. It looks
        // every 50 ms until the active modal widget is a QMessageBox; qobject_cast gives null both
        // for no widget and for another kind.
        std::function<void()> answerWhenShown = [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(50, answerWhenShown);
                return;
            }
            answered = true;
            box->button(QMessageBox::Yes)->click();
        };
        // Must be armed before the upload starts, because this function then stays in the calls
        // below and the timer can fire just from an event loop running inside them.
        QTimer::singleShot(300, answerWhenShown);

        pickAndConfirm(QStringLiteral("200404.html"));
        f.command.uploadChosenPage();
        QVERIFY(tests::waitForUploadEnd(f.control));

        QVERIFY(answered);
        QCOMPARE(readFileBytes(f.server.home() / "200404.html"), QByteArray("<html>四月</html>\r\n"));
        QCOMPARE(f.statusText(), fullUploadText());
    }

    void unknownHostKeyAnsweredNo_showsWhyAndSendsNothing()
    {
        // No answer is queued, and the reply the script then gives does not count as a yes.
        Fixture f;

        pickAndConfirm(QStringLiteral("200404.html"));
        f.command.uploadChosenPage();
        QVERIFY(tests::waitForUploadEnd(f.control));

        // One question although two requests are refused, as the count of the refusal text below
        // shows.
        QCOMPARE(f.prompts.messages.size(), 1);
        const QString refusal =
            QString::fromUtf8("エラーが発生しました！\r\n    サーバーのホスト鍵を確かめられないため、パスワードを送らずに接続を切りました\r\n");
        QCOMPARE(f.statusText().count(refusal), 2);  // the CD and the SEND after it
        QVERIFY(!fs::exists(f.server.home() / "200404.html"));
        QVERIFY(!fs::exists(f.knownHosts()));
    }
};

QTEST_MAIN(SftpUploadWindowTest)
#include "SftpUploadWindowTest.moc"
