#include "diary/windows/frmMain.h"
#include "text/windows/FileReasons.h"

#include "app/MainWindowWiring.h"
#include "workspace/ProgramState.h"
#include "credentials/KeychainCredentialStore.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"
#include "text/TextFile.h"
#include "ui/Twips.h"
#include "upload/FtpClient.h"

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
using vorendel::testing::ScriptedPrompts;
using vorendel::testing::TempFolder;
using vorendel::testing::readFileBytes;
using vorendel::testing::writeFileBytes;
namespace fs = std::filesystem;

// The main window's FTP steps over the Secret Service of the test session.
namespace {

const QByteArray SavedFile("UseFTP = ON\r\nftp://127.0.0.1:2121\r\n/diary\r\ntaro\r\n\r\nAutoUpload = OFF\r\n");

// Runs `inside` on the modal window that `open` brings up, then lets it go.
void withModalWindow(const char *name, const std::function<void()> &open, const std::function<void(QDialog *)> &inside)
{
    bool reached = false;
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY2(window && window->objectName() == QString::fromLatin1(name), name);
        reached = true;
        inside(window);
    });
    open();
    QVERIFY(reached);
}

template <typename T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child named %s", name);
    return found;
}

}  // namespace

class MainWindowFtpTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_folder = std::make_unique<TempFolder>();
        m_state = {};
        m_state.ProgramFolder = m_folder->path();
        m_state.SetName = QStringLiteral("日記帳");
        m_state.SetFolder = m_folder->path() / m_state.SetName.toStdString();
        fs::create_directory(m_state.SetFolder);
        m_prompts = std::make_unique<ScriptedPrompts>();
    }
    void cleanup()
    {
        delete m_window.data();
        m_prompts.reset();
        m_folder.reset();
    }

    void openingAppliesTheSavedSettingsAndThePasswordFromTheKeyring()
    {
        writeFileBytes(ftpFile(), SavedFile);
        QVERIFY(m_store.write(key(), QStringLiteral("秘密")));
        openWindow();
        QCOMPARE(m_state.FtpSettings,
                 (settings::FtpSettings{true, QStringLiteral("ftp://127.0.0.1:2121"), QStringLiteral("/diary"),
                                        QStringLiteral("taro"), QStringLiteral("秘密"), false}));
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
        QCOMPARE(upload()->text(), QStringLiteral("FTPアップロード(&U)"));
        QVERIFY(!uploadChanged()->isEnabled());
        QVERIFY(m_window->close());
        QVERIFY(!fs::exists(ftpFile()));
        QCOMPARE(stored(), std::nullopt);
        QVERIFY(m_prompts->messages.isEmpty());
    }

    void theFtpMenuItemOpensTheWindowAndItsOkReachesTheItemTheControlAndTheFilesAtClosing()
    {
        openWindow();
        withModalWindow("frmFTP", [&] { mnuConfigFTP()->trigger(); }, [&](QDialog *window) {
            QCOMPARE(window->parentWidget(), m_window.data());
            QTest::mouseClick(child<QCheckBox>(window, "optUseFTP"), Qt::LeftButton);
            child<QLineEdit>(window, "txtURL")->setText(QStringLiteral("ftp://h"));
            child<QLineEdit>(window, "txtUserName")->setText(QStringLiteral("hanako"));
            child<QLineEdit>(window, "txtPassword")->setText(QStringLiteral("pw 2"));
            QTest::mouseClick(child<QCheckBox>(window, "optAutoUpload"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(window, "btnOK"), Qt::LeftButton);
        });
        QVERIFY(!upload()->isEnabled());
        QCOMPARE(upload()->text(), QStringLiteral("FTPアップロード（自動）"));
        // The changed months go with UseFTP, AutoUpload or not.
        QVERIFY(uploadChanged()->isEnabled());
        QCOMPARE(inetFTP().URL(), QStringLiteral("ftp://h"));
        QCOMPARE(inetFTP().UserName(), QStringLiteral("hanako"));
        QVERIFY(!fs::exists(ftpFile()));

        QVERIFY(m_window->close());
        QCOMPARE(readFileBytes(ftpFile()), QByteArray("UseFTP = ON\r\nftp://h\r\n\r\nhanako\r\n\r\nAutoUpload = ON\r\n"));
        QCOMPARE(stored(), QStringLiteral("pw 2"));
        QVERIFY(m_prompts->messages.isEmpty());
    }

    // Once, a FTP.cfg that could not be read was deleted at opening, and
    // the person's settings with it.
    void anFtpCfgThatCannotBeReadIsToldOnceAndLeftWithItsPasswordAsItWas()
    {
        const vorendel::testing::OrdinaryFileAccess asAPerson;
        const vorendel::testing::UnreadableFile &writeOnly = vorendel::testing::EveryUnreadableFile().front();
        writeOnly.make(ftpFile(), SavedFile);
        QVERIFY(m_store.write(key(), QStringLiteral("秘密")));
        openWindow();
        QCOMPARE(m_state.FtpSettings, settings::FtpSettings{});
        QVERIFY(!upload()->isEnabled());
        QCOMPARE(m_prompts->messages.size(), 1);
        QCOMPARE(m_prompts->messages[0].title, QStringLiteral("QH"));
        QCOMPARE(m_prompts->messages[0].icon, QMessageBox::Critical);
        QCOMPARE(m_prompts->messages[0].text,
                 QStringLiteral("FTP設定 FTP.cfg を読めませんでした。FTP設定は空のまま始めます。\r\n"
                                "FTP.cfg は消さずにそのまま残し、終了するときにも書き換えません"
                                "（この実行中に変えたFTP設定とパスワードは保存されません）。\r\n") +
                     vorendel::textfile::FailureReason(vorendel::systemFailure(ftpFile(), EACCES)));
        QVERIFY(m_window->close());
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(writeOnly.isAsMade(ftpFile(), SavedFile));
        QCOMPARE(stored(), QStringLiteral("秘密"));
    }

    void aLine5PasswordIsUsedAndMovesToTheKeyringAtClosing()
    {
        writeFileBytes(ftpFile(), QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\nold pw\r\nAutoUpload = OFF\r\n"));
        openWindow();
        QCOMPARE(m_state.FtpSettings.Password, QStringLiteral("old pw"));
        QVERIFY(m_window->close());
        QCOMPARE(readFileBytes(ftpFile()), QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\nAutoUpload = OFF\r\n"));
        QCOMPARE(stored(), QStringLiteral("old pw"));
    }

    void ctrlFOpensTheFormatWindowBelowRightOfTheMainWindowAndCancelChangesNothing()
    {
        m_state.FormatSettings = {QStringLiteral("h"), QStringLiteral("l"), QStringLiteral("f"), false, true, true};
        const settings::FormatSettings before = m_state.FormatSettings;
        openWindow();
        m_window->move(150, 120);
        QCOMPARE(mnuConfigFormat()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        withModalWindow("frmConfig", [&] { QTest::keyClick(m_window.data(), Qt::Key_F, Qt::ControlModifier); },
                        [&](QDialog *window) {
                            const int offset = ui::twips(300);
                            QCOMPARE(window->pos(), m_window->pos() + QPoint(offset, offset));
                            QVERIFY(window->isModal());
                            child<QPlainTextEdit>(window, "txtHeader")->setPlainText(QStringLiteral("changed"));
                            QTest::mouseClick(child<QCheckBox>(window, "optReverse"), Qt::LeftButton);
                            QTest::mouseClick(child<QPushButton>(window, "btnCancel"), Qt::LeftButton);
                        });
        QCOMPARE(m_state.FormatSettings, before);
        QVERIFY(m_window->findChildren<QDialog *>().isEmpty());
    }

    // Closing while both settings windows stand open, as the system may do:
    // they close without applying, and the closing steps still run.
    void closingWithTheSettingsWindowsOpenAppliesNothingFromThem()
    {
        writeFileBytes(ftpFile(), SavedFile);
        QVERIFY(m_store.write(key(), QStringLiteral("pw")));
        openWindow();
        m_window->setAttribute(Qt::WA_DeleteOnClose);  // as start-up opens it
        const settings::FormatSettings formatBefore = m_state.FormatSettings;
        withModalWindow("frmConfig", [&] { mnuConfigFormat()->trigger(); }, [&](QDialog *config) {
            child<QPlainTextEdit>(config, "txtHeader")->setPlainText(QStringLiteral("not applied"));
            withModalWindow("frmFTP", [&] { QTest::mouseClick(child<QPushButton>(config, "btnFTP"), Qt::LeftButton); },
                            [&](QDialog *ftp) {
                                QTest::mouseClick(child<QCheckBox>(ftp, "optUseFTP"), Qt::LeftButton);
                                child<QLineEdit>(ftp, "txtPassword")->setText(QStringLiteral("not applied"));
                                m_window->close();
                                QVERIFY(!ftp->isVisible());
                                QVERIFY(!config->isVisible());
                            });
        });
        QTRY_VERIFY(m_window.isNull());
        QCOMPARE(m_state.FormatSettings, formatBefore);
        QCOMPARE(readFileBytes(ftpFile()), SavedFile);
        QCOMPARE(stored(), QStringLiteral("pw"));
    }

private:
    void openWindow()
    {
        m_window = new frmMain(m_state, *m_prompts);
        m_wiring = new app::MainWindowWiring(*m_window, m_state, *m_prompts);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.data()));
    }
    fs::path ftpFile() const { return m_state.SetFolder / "FTP.cfg"; }
    QString key() const { return credentials::SetPasswordKey(m_state.SetFolder); }
    std::optional<QString> stored() const
    {
        Result<std::optional<QString>> read = m_store.read(key());
        return read ? read.value() : std::optional<QString>(QStringLiteral("<store failed>"));
    }
    QAction *upload() const { return m_window->uploadMenuItem(); }
    QAction *uploadChanged() const { return m_window->findChild<QAction *>(QStringLiteral("mnuFileUploadChanged")); }
    upload::FtpClient &inetFTP() const { return m_wiring->transferControl(); }
    QAction *mnuConfigFTP() const { return child<QAction>(m_window.data(), "mnuConfigFTP"); }
    QAction *mnuConfigFormat() const { return child<QAction>(m_window.data(), "mnuConfigFormat"); }

    std::unique_ptr<TempFolder> m_folder;
    workspace::ProgramState m_state;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    QPointer<frmMain> m_window;
    app::MainWindowWiring *m_wiring = nullptr;  // a child of the window
    credentials::KeychainCredentialStore m_store;
};

QTEST_MAIN(MainWindowFtpTest)
#include "MainWindowFtpTest.moc"
