#include "app/MainWindowWiring.h"
#include "diary/windows/frmMain.h"
#include "sets/windows/frmSelectSet.h"

#include "credentials/KeychainCredentialStore.h"
#include "support/ScriptedPrompts.h"
#include "support/SetFixture.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace vorendel;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::TempFolder;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

// Run with a session bus address that leads nowhere: a desktop without a
// keyring. The program works on; the person hears of it once.
class NoStoreWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void theMainWindowTellsOnceAndKeepsThePasswordOutOfFtpCfg()
    {
        vorendel::tests::SetFixture set(QStringLiteral("set"));
        workspace::ProgramState &state = set.state;
        set.writeFile("FTP.cfg", QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\nAutoUpload = OFF\r\n"));
        ScriptedPrompts prompts;
        diary::frmMain *window = app::newMainWindow(state, prompts);
        QCOMPARE(prompts.messages.size(), 1);
        const ui::Message told = prompts.messages.first();
        QCOMPARE(told.title, ui::ProgramShortName);
        QCOMPARE(told.icon, QMessageBox::Warning);
        QVERIFY2(told.text.contains(QStringLiteral("この実行の間だけ保持")), qPrintable(told.text));
        QVERIFY(window->uploadMenuItem()->isEnabled());

        // A password typed now lasts for the run and is handed to the transfer control ...
        window->show();
        QTimer::singleShot(0, [] {
            auto *ftp = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(ftp);
            ftp->findChild<QLineEdit *>(QStringLiteral("txtPassword"))->setText(QStringLiteral("typed"));
            ftp->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        window->findChild<QAction *>(QStringLiteral("mnuConfigFTP"))->trigger();
        QCOMPARE(state.FtpSettings.Password, QStringLiteral("typed"));

        // ... and never reaches the file; no second box at closing.
        QVERIFY(window->close());
        delete window;
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(set.fileBytes("FTP.cfg"),
                 QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\nAutoUpload = OFF\r\n"));
    }

    void theSetListTellsTheFirstFailureOnlyAndStillRenamesAndDeletes()
    {
        TempFolder folder;
        writeFileBytes(folder / "SetList.txt", QByteArray("a\r\nb\r\n"));
        fs::create_directory(folder / "a");
        fs::create_directory(folder / "b");
        const credentials::KeychainCredentialStore store;
        ScriptedPrompts prompts;
        sets::frmSelectSet window(folder.path(), prompts, store);
        window.show();
        auto *list = window.findChild<QListWidget *>(QStringLiteral("lstSetList"));
        list->setCurrentRow(0);
        prompts.answerInput(QStringLiteral("c"));
        window.findChild<QPushButton *>(QStringLiteral("btnRename"))->click();
        QVERIFY(fs::is_directory(folder / "c"));
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().icon, QMessageBox::Critical);
        QVERIFY(prompts.messages.first().text.startsWith(QStringLiteral("セットのFTPパスワードを新しい名前に移せませんでした。")));

        list->setCurrentRow(0);
        prompts.answerMessage(QMessageBox::Retry);
        window.findChild<QPushButton *>(QStringLiteral("btnDelete"))->click();
        QVERIFY(!fs::exists(folder / "b"));
        QCOMPARE(prompts.messages.size(), 2);  // the delete question, no second failure
    }
};

QTEST_MAIN(NoStoreWindowsTest)
#include "NoStoreWindowsTest.moc"
