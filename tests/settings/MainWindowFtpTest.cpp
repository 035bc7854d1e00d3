#include "diary/windows/frmMain.h"
#include "text/windows/FileReasons.h"

#include "credentials/KeychainCredentialStore.h"
#include "support/ScriptedPrompts.h"
#include "support/SetFixture.h"
#include "support/UnreadableFiles.h"
#include "support/WiredMainWindow.h"
#include "text/TextFile.h"
#include "ui/Twips.h"
#include "upload/Uploader.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace vorendel;
using vorendel::diary::frmMain;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

// The main window's FTP steps over the Secret Service of the test session.
namespace {

const QByteArray SavedFile("UseFTP = ON\r\nftp://127.0.0.1:2121\r\n/diary\r\ntaro\r\n\r\nAutoUpload = OFF\r\n");

// Runs `inside` on the modal window that `open` brings up, then lets it go.
void withModalWindow(const char *name, const std::function<void()> &open, const std::function<void(QDialog *)> &inside)
{
    // A failed QVERIFY inside the lambda only leaves the lambda, so this flag carries the result
    // out to the check at the end.
    bool reached = false;
    // Has to be set before open(), which does not return while the modal window is up. The timer
    // then fires in the event loop that the window runs.
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY2(window && window->objectName() == QString::fromLatin1(name), name);
        reached = true;
        // Nothing here closes the window: `inside` has to do it, by a button or by closing the
        // main window, or open() would not return.
        inside(window);
    });
    open();
    QVERIFY(reached);
}

template <typename T>
T *child(QObject *parent, const char *name)
{
    return vorendel::tests::childNamed<T>(parent, name);
}

}  // namespace

class MainWindowFtpTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and cleanup after it, so each test starts with
    // its own set, prompts and window.
    void init()
    {
        m_set = std::make_unique<vorendel::tests::SetFixture>();
        m_prompts = std::make_unique<ScriptedPrompts>();
        // Takes the state and the prompts made just above, so it comes last.
        m_main = std::make_unique<vorendel::tests::MainWindowFixture>(m_set->state, *m_prompts);
    }
    void cleanup()
    {
        // The reverse of the order in init: the window goes before the prompts and the state it
        // was given.
        m_main.reset();
        m_prompts.reset();
        m_set.reset();
    }

    void openingAppliesTheSavedSettingsAndThePasswordFromTheKeyring()
    {
        writeFileBytes(ftpFile(), SavedFile);
        // The file and the entry have to be in place before openWindow, which is when they are
        // read.
        QVERIFY(m_store.write(key(), QStringLiteral("秘密")));
        openWindow();
        QCOMPARE(m_set->state.FtpSettings,
                 (settings::FtpSettings{true, QStringLiteral("ftp://127.0.0.1:2121"), QStringLiteral("/diary"),
                                        QStringLiteral("taro"), QStringLiteral("秘密"), false}));
        // The settings have to arrive in two places, the program state and the control that does
        // the transfer.
        QCOMPARE(inetFTP().URL(), QStringLiteral("ftp://127.0.0.1:2121"));
        QCOMPARE(inetFTP().UserName(), QStringLiteral("taro"));
        QVERIFY(upload()->isEnabled());
        QCOMPARE(upload()->text(), QStringLiteral("FTPアップロード(&U)"));
        QVERIFY(uploadChanged()->isEnabled());
        QVERIFY(m_prompts->messages.isEmpty());
    }

    void withoutFtpCfgNothingIsWrittenOrStored()
    {
        openWindow();
        QVERIFY(!upload()->isEnabled());
        // With the upload off the item is disabled but keeps its manual wording; the automatic one
        // belongs to AutoUpload.
        QCOMPARE(upload()->text(), QStringLiteral("FTPアップロード(&U)"));
        QVERIFY(!uploadChanged()->isEnabled());
        // Closing runs the saving steps, so only after it do the missing file and entry mean
        // anything.
        QVERIFY(mainWindow()->close());
        QVERIFY(!fs::exists(ftpFile()));
        QCOMPARE(stored(), std::nullopt);
        QVERIFY(m_prompts->messages.isEmpty());
    }

    void theFtpMenuItemOpensTheWindowAndItsOkReachesTheItemTheControlAndTheFilesAtClosing()
    {
        openWindow();
        // trigger() returns only when the window has closed, so the checks further down see the
        // result of its OK.
        withModalWindow("frmFTP", [&] { mnuConfigFTP()->trigger(); }, [&](QDialog *window) {
            QCOMPARE(window->parentWidget(), mainWindow());
            QTest::mouseClick(child<QCheckBox>(window, "optUseFTP"), Qt::LeftButton);
            // The directory is left out on purpose and appears as the empty third line in the file
            // below.
            child<QLineEdit>(window, "txtURL")->setText(QStringLiteral("ftp://h"));
            child<QLineEdit>(window, "txtUserName")->setText(QStringLiteral("hanako"));
            child<QLineEdit>(window, "txtPassword")->setText(QStringLiteral("pw 2"));
            QTest::mouseClick(child<QCheckBox>(window, "optAutoUpload"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(window, "btnOK"), Qt::LeftButton);
        });
        // Uploading by hand is switched off because AutoUpload does it, and the label says so.
        QVERIFY(!upload()->isEnabled());
        QCOMPARE(upload()->text(), QStringLiteral("FTPアップロード（自動）"));
        // The changed months go with UseFTP, AutoUpload or not.
        QVERIFY(uploadChanged()->isEnabled());
        QCOMPARE(inetFTP().URL(), QStringLiteral("ftp://h"));
        QCOMPARE(inetFTP().UserName(), QStringLiteral("hanako"));
        // The OK reaches only the running program; the file is written when the main window
        // closes.
        QVERIFY(!fs::exists(ftpFile()));

        QVERIFY(mainWindow()->close());
        QCOMPARE(readFileBytes(ftpFile()), QByteArray("UseFTP = ON\r\nftp://h\r\n\r\nhanako\r\n\r\nAutoUpload = ON\r\n"));
        QCOMPARE(stored(), QStringLiteral("pw 2"));
        QVERIFY(m_prompts->messages.isEmpty());
    }

    // Once, a FTP.cfg that could not be read was deleted at opening, and
    // the person's settings with it.
    void anFtpCfgThatCannotBeReadIsToldOnceAndLeftWithItsPasswordAsItWas()
    {
        // Created before the file is made and held until the last check of it.
        const vorendel::tests::OrdinaryFileAccess asAPerson;
        const vorendel::tests::UnreadableFile &writeOnly = vorendel::tests::everyUnreadableFile().front();
        writeOnly.make(ftpFile(), SavedFile);
        QVERIFY(m_store.write(key(), QStringLiteral("秘密")));
        openWindow();
        QCOMPARE(m_set->state.FtpSettings, settings::FtpSettings{});
        QVERIFY(!upload()->isEnabled());
        // Exactly one message, and still one after the closing below: the person is not told a
        // second time.
        QCOMPARE(m_prompts->messages.size(), 1);
        QCOMPARE(m_prompts->messages[0].title, QStringLiteral("QH"));
        QCOMPARE(m_prompts->messages[0].icon, QMessageBox::Critical);
        QCOMPARE(m_prompts->messages[0].text,
                 QStringLiteral("FTP設定 FTP.cfg を読めませんでした。FTP設定は空のまま始めます。\r\n"
                                "FTP.cfg は消さずにそのまま残し、終了するときにも書き換えません"
                                "（この実行中に変えたFTP設定とパスワードは保存されません）。\r\n") +
                     vorendel::text::failureReason(vorendel::systemFailure(ftpFile(), EACCES)));
        // This closing would normally rewrite FTP.cfg from the empty record; the next checks show
        // that the file and the keyring entry outlast it.
        QVERIFY(mainWindow()->close());
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(writeOnly.isAsMade(ftpFile(), SavedFile));
        QCOMPARE(stored(), QStringLiteral("秘密"));
    }

    void aLine5PasswordIsUsedAndMovesToTheKeyringAtClosing()
    {
        writeFileBytes(ftpFile(), QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\nold pw\r\nAutoUpload = OFF\r\n"));
        openWindow();
        QCOMPARE(m_set->state.FtpSettings.Password, QStringLiteral("old pw"));
        QVERIFY(mainWindow()->close());
        QCOMPARE(readFileBytes(ftpFile()), QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\nAutoUpload = OFF\r\n"));
        QCOMPARE(stored(), QStringLiteral("old pw"));
    }

    void ctrlFOpensTheFormatWindowBelowRightOfTheMainWindowAndCancelChangesNothing()
    {
        // Differs from a default record, so a dialog that reset the settings would be noticed as
        // well as one that applied its edits.
        m_set->state.FormatSettings = {QStringLiteral("h"), QStringLiteral("l"), QStringLiteral("f"), false, true,
                                       true};
        const settings::FormatSettings before = m_set->state.FormatSettings;
        openWindow();
        // Moves the window to a known place before the dialog is opened relative to it.
        mainWindow()->move(150, 120);
        QCOMPARE(mnuConfigFormat()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        withModalWindow("frmConfig", [&] { QTest::keyClick(mainWindow(), Qt::Key_F, Qt::ControlModifier); },
                        [&](QDialog *window) {
                            // A twip is 1/1440 inch, so 300 of them make 20 pixels at 96 dots per
                            // inch. The same offset goes to the right and down.
                            const int offset = ui::twips(300);
                            QCOMPARE(window->pos(), mainWindow()->pos() + QPoint(offset, offset));
                            QVERIFY(window->isModal());
                            // Edits a text and a flag first, so that Cancel has something to throw
                            // away.
                            child<QPlainTextEdit>(window, "txtHeader")->setPlainText(QStringLiteral("changed"));
                            QTest::mouseClick(child<QCheckBox>(window, "optReverse"), Qt::LeftButton);
                            QTest::mouseClick(child<QPushButton>(window, "btnCancel"), Qt::LeftButton);
                        });
        QCOMPARE(m_set->state.FormatSettings, before);
        // Gone with its キャンセル (the history's progress of a slow first
        // commit may stand beside the window: it is no window of this test).
        QVERIFY(!mainWindow()->findChild<QDialog *>(QStringLiteral("frmConfig")));
    }

    // The FTP window's OK inside the format window is applied at once; the
    // format window's OK takes its templates and flags and leaves AutoCreate
    // as the main window's switch set it; both reach their files at closing.
    void theFormatWindowsOkReachesQhCfgAndAnFtpOkFromInsideItIsAppliedAtOnce()
    {
        // The fourth and sixth fields start as false. The menu switch and the check box each turn
        // one of them on, so all three flags end as ON.
        m_set->state.FormatSettings = {QStringLiteral("h"), QStringLiteral("l"), QStringLiteral("f"), false, true,
                                       false};
        openWindow();
        // Switched before the format window opens. That window's OK must not put the older value
        // back.
        child<QAction>(mainWindow(), "mnuConfigAutoCreate")->trigger();
        withModalWindow("frmConfig", [&] { mnuConfigFormat()->trigger(); }, [&](QDialog *config) {
            // The inner call sets its own timer and runs in a second modal loop on top of the
            // first; the outer steps continue once frmFTP has closed.
            withModalWindow("frmFTP", [&] { QTest::mouseClick(child<QPushButton>(config, "btnFTP"), Qt::LeftButton); },
                            [&](QDialog *ftp) {
                                QTest::mouseClick(child<QCheckBox>(ftp, "optUseFTP"), Qt::LeftButton);
                                child<QLineEdit>(ftp, "txtURL")->setText(QStringLiteral("ftp://h"));
                                QTest::mouseClick(child<QPushButton>(ftp, "btnOK"), Qt::LeftButton);
                            });
            // The inner OK closes only its own window.
            QVERIFY(config->isVisible());
            // Checked while the format window is still open, which shows that the FTP settings do
            // not wait for its OK.
            QCOMPARE(inetFTP().URL(), QStringLiteral("ftp://h"));
            QVERIFY(upload()->isEnabled());
            child<QPlainTextEdit>(config, "txtHeader")->setPlainText(QStringLiteral("new"));
            QTest::mouseClick(child<QCheckBox>(config, "optReverse"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(config, "btnOK"), Qt::LeftButton);
        });
        QCOMPARE(m_set->state.FormatSettings, (settings::FormatSettings{QStringLiteral("new"), QStringLiteral("l"),
                                                                   QStringLiteral("f"), true, true, true}));
        QVERIFY(mainWindow()->close());
        // Each template is followed by its marker line, then come the three flags. The last line
        // has no line end.
        QCOMPARE(m_set->fileBytes("QH.cfg"),
                 QByteArray("new\r\n<!--- Header End --->\r\nl\r\n<!--- Loop End --->\r\nf\r\n<!--- Footer End --->\r\n"
                            "Reverse = ON\r\nAutoCreate = ON\r\nReturnToBR = ON"));
        // Only the flag and the URL were filled in, so directory, user name and password give
        // three empty lines.
        QCOMPARE(readFileBytes(ftpFile()), QByteArray("UseFTP = ON\r\nftp://h\r\n\r\n\r\n\r\nAutoUpload = OFF\r\n"));
    }

    // Closing while both settings windows stand open, as the system may do:
    // they close without applying, and the closing steps still run.
    void closingWithTheSettingsWindowsOpenAppliesNothingFromThem()
    {
        writeFileBytes(ftpFile(), SavedFile);
        QVERIFY(m_store.write(key(), QStringLiteral("pw")));
        openWindow();
        // Closing now also deletes the window, which is why its pointer is expected to become null
        // below.
        mainWindow()->setAttribute(Qt::WA_DeleteOnClose);  // as start-up opens it
        const settings::FormatSettings formatBefore = m_set->state.FormatSettings;
        withModalWindow("frmConfig", [&] { mnuConfigFormat()->trigger(); }, [&](QDialog *config) {
            child<QPlainTextEdit>(config, "txtHeader")->setPlainText(QStringLiteral("not applied"));
            withModalWindow("frmFTP", [&] { QTest::mouseClick(child<QPushButton>(config, "btnFTP"), Qt::LeftButton); },
                            [&](QDialog *ftp) {
                                // Turns the flag off, since the saved file has it on. If the edit
                                // were applied, the file would say UseFTP = OFF.
                                QTest::mouseClick(child<QCheckBox>(ftp, "optUseFTP"), Qt::LeftButton);
                                child<QLineEdit>(ftp, "txtPassword")->setText(QStringLiteral("not applied"));
                                // Called from inside two nested modal loops. Both dialogs have to
                                // close for the two open() calls to return.
                                mainWindow()->close();
                                QVERIFY(!ftp->isVisible());
                                QVERIFY(!config->isVisible());
                            });
        });
        // The deletion happens later, through the event loop, so this keeps handling events until
        // the pointer is null or the wait runs out.
        QTRY_VERIFY(m_main->window.isNull());
        QCOMPARE(m_set->state.FormatSettings, formatBefore);
        // The same bytes as before and the old password in the keyring: neither dialog's edits got
        // through.
        QCOMPARE(readFileBytes(ftpFile()), SavedFile);
        QCOMPARE(stored(), QStringLiteral("pw"));
    }

private:
    // Wires the window and then shows it. Files, entries and state that the opening should find
    // have to be set before this call.
    void openWindow()
    {
        m_main->wire();
        QVERIFY(m_main->show());
    }
    // Null once the window has been deleted, so the helpers built on it are usable only while it
    // lives.
    frmMain *mainWindow() const { return m_main->window.data(); }
    fs::path ftpFile() const { return m_set->setFolder() / "FTP.cfg"; }
    QString key() const { return credentials::setPasswordKey(m_set->setFolder()); }
    std::optional<QString> stored() const
    {
        Result<std::optional<QString>> read = m_store.read(key());
        // A failed read gives a text that no test expects. Returning nullopt instead would let a
        // broken keyring pass as "no entry".
        return read ? read.value() : std::optional<QString>(QStringLiteral("<store failed>"));
    }
    QAction *upload() const { return mainWindow()->uploadMenuItem(); }
    QAction *uploadChanged() const { return m_main->menuItem("mnuFileUploadChanged"); }
    // The control that the window's wiring uses, so the tests see the values an upload would work
    // with.
    upload::Uploader &inetFTP() const { return m_main->wiring->transferControl(); }
    QAction *mnuConfigFTP() const { return child<QAction>(mainWindow(), "mnuConfigFTP"); }
    QAction *mnuConfigFormat() const { return child<QAction>(mainWindow(), "mnuConfigFormat"); }

    std::unique_ptr<vorendel::tests::SetFixture> m_set;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<vorendel::tests::MainWindowFixture> m_main;
    // Not renewed by init: all tests share this store object, and what separates their entries is
    // the key derived from the set folder.
    credentials::KeychainCredentialStore m_store;
};

// Supplies main() with the application object that the windows and timers need.
QTEST_MAIN(MainWindowFtpTest)
#include "MainWindowFtpTest.moc"
