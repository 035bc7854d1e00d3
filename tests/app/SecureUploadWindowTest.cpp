/*
 * Uploads a page from the shown main window to a vsftpd server that presents a self-signed
 * certificate, then checks the questions asked, the server's folder, the pins file and the status
 * text. A test prepares its scripted prompts first and hands them to SecureSet, which writes the
 * settings, the page and the keyring password before it opens the window. upload() then goes
 * through the menu action and waits for the transfer to end, so the checks after it see a finished
 * state. Both tests share nothing but the environment variable that init() sets.
 */
#include "app/StartUp.h"
#include "credentials/KeychainCredentialStore.h"
#include "diary/windows/frmMain.h"
#include "support/ScriptedUploader.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "support/UploadReport.h"
#include "support/VsftpdServer.h"
#include "upload/CertificatePins.h"
#include "upload/SelectFileAnswers.h"
#include "upload/windows/frmSendState.h"
#include "workspace/ProgramState.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QtTest>

// An upload by ftpes:// from the program's own main window to a real vsftpd
// whose certificate is self-signed: the question box, what its answer does
// to the server and to the set folder, and what the status window shows.
using namespace vorendel;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::VsftpdServer;
using vorendel::tests::pickAndConfirm;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// The high bytes are not valid UTF-8 and the line ends in CRLF, so a change of encoding or of line
// ends on the way to the server would break the byte comparison.
const QByteArray Page = "<html><body>\x8e\x6c\x8c\x8e\x82\xcc\x93\xfa\x8b\x4c</body></html>\r\n";

// A set opened as start-up opens it, its FTP settings naming the server and
// its password in the test session's keyring.
struct SecureSet {
    explicit SecureSet(ui::Prompts &prompts)
    {
        state.ProgramFolder = folder.path();
        state.SetName = QString::fromUtf8("日記帳");
        state.SetFolder = folder.path() / state.SetName.toStdString();
        fs::create_directory(state.SetFolder);
        writeFileBytes(state.SetFolder / "FTP.cfg", "UseFTP = ON\r\n" + server.url().toUtf8() + "\r\n\r\n" +
                                                        server.user().toUtf8() + "\r\n\r\nAutoUpload = OFF\r\n");
        writeFileBytes(state.SetFolder / "page.html", Page);
        // QVERIFY in a constructor would only return from it and let the test go on with a
        // half-built set, so failures here end the run with qFatal.
        if (!keyring.write(key, server.password()))
            qFatal("the test session's keyring cannot be written");
        window = app::showMainWindow(state, prompts);
        if (!QTest::qWaitForWindowExposed(window.data()))
            qFatal("the main window was not shown");
    }
    ~SecureSet()
    {
        if (window)
            window->close();
        // No event loop is running at this point, so objects waiting under deleteLater are
        // destroyed here by hand, while the state and the server still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        static_cast<void>(keyring.remove(key));
    }

    void upload()
    {
        // Arranged before the trigger, because the choice has to be ready when the action asks for
        // it.
        pickAndConfirm(QStringLiteral("page.html"));
        window->findChild<QAction *>(QStringLiteral("mnuFileUpload"))->trigger();
        QVERIFY(tests::waitForUploadEnd(*window->findChild<upload::Uploader *>(QStringLiteral("inetFTP"))));
    }
    QString statusText() const
    {
        // Searches by type, and topLevelWidgets also lists hidden windows, so the status window
        // need not be visible. Without one the result is an empty string.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *status = qobject_cast<upload::frmSendState *>(widget))
                return status->statusText();
        return {};
    }
    fs::path pinsFile() const { return state.SetFolder / upload::CertificatePinsFileName; }

    VsftpdServer server{VsftpdServer::Tls::Explicit, VsftpdServer::Certificate::SelfSigned};
    tests::TempFolder folder;
    workspace::ProgramState state;
    const credentials::KeychainCredentialStore keyring;
    // Initialisers run in declaration order, so folder must stay declared above this line. It
    // spells out the set's folder itself because state.SetFolder is filled in only later, in the
    // constructor's body.
    const QString key = credentials::setPasswordKey(folder.path() / "日記帳");
    // Becomes null when the window is destroyed, which is why the destructor tests it before
    // closing.
    QPointer<diary::frmMain> window;
};

bool isCertificateQuestion(const ui::Message &message)
{
    return message.icon == QMessageBox::Question && message.text.contains(QStringLiteral("SHA-256"));
}

}  // namespace

class SecureUploadWindowTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before each test function, so the variable has the same value whatever the
    // surrounding environment held.
    void init() { qputenv("VORENDEL_EXTRA_CA", ""); }

    void anUntrustedCertificateAnsweredYesUploadsAndIsNotAskedAgain()
    {
        ScriptedPrompts prompts;
        prompts.answerMessage(QMessageBox::Yes);
        SecureSet set(prompts);

        set.upload();

        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(isCertificateQuestion(prompts.messages.front()));
        QCOMPARE(prompts.messages.front().title, QStringLiteral("QH"));
        QCOMPARE(readFileBytes(set.server.root() / "page.html"), Page);
        QCOMPARE(set.statusText(), tests::fullUploadText());
        QVERIFY(fs::exists(set.pinsFile()));

        set.upload();

        // messages collects over both uploads, so a second question would make this 2.
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(set.statusText(), tests::fullUploadText());
    }

    void anUntrustedCertificateAnsweredNoSendsNothingAndKeepsNoTrust()
    {
        ScriptedPrompts prompts;  // no answer given: the default button, いいえ
        SecureSet set(prompts);

        set.upload();

        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(isCertificateQuestion(prompts.messages.front()));
        QCOMPARE(prompts.messages.front().defaultButton, QMessageBox::No);
        QVERIFY(!fs::exists(set.server.root() / "page.html"));
        QVERIFY(!fs::exists(set.pinsFile()));
        // The refusal has to come before the login: the password command must not have reached the
        // server.
        QVERIFY(!set.server.protocolLog().contains("PASS"));
        const QString status = set.statusText();
        // The opening line shows that the upload did begin; the missing completion line shows that
        // it was not reported as done.
        QVERIFY2(status.startsWith(QString::fromUtf8("**ディレクトリ変更要求をします**\r\n")), qPrintable(status));
        QVERIFY2(!status.contains(QString::fromUtf8("全ての動作が完了しました")), qPrintable(status));
    }
};

QTEST_MAIN(SecureUploadWindowTest)
#include "SecureUploadWindowTest.moc"
