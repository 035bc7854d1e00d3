/*
 * Tests how the wiring object joins the main window to its upload control, its history and its
 * output command, from opening to closing. The fixture gives a test function a fresh set folder,
 * scripted answers and an in-memory password store. The test puts files and passwords in place
 * first, then builds the window and the wiring on it, either through wire() or by hand where the
 * state in between matters. Closing is checked by what is left in the folder and the store,
 * uploading by a run against a test FTP server.
 */
#include "app/MainWindowWiring.h"

#include "credentials/CredentialStore.h"
#include "diary/EntryFiles.h"
#include "diary/windows/frmMain.h"
#include "support/FtpServer.h"
#include "support/GitRepositories.h"
#include "support/HistoryOpening.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedUploader.h"
#include "support/TempFolder.h"
#include "upload/Uploader.h"
#include "workspace/ProgramState.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QtTest>

#include <functional>
#include <map>

using namespace vorendel;
using vorendel::diary::frmMain;
using vorendel::tests::FtpServer;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::TempFolder;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// Keeps passwords in memory; can refuse to read, and lets a test look at
// the disk at the moment a password is written.
class MemoryStore final : public credentials::CredentialStore {
public:
    // A key that is absent is a successful read with an empty optional; an error comes back only
    // while refuseReading is set.
    Result<std::optional<QString>> read(const QString &key) const override
    {
        if (refuseReading)
            return peerFailure(Problem::Peer, QStringLiteral("the store is locked"));
        const auto found = entries.find(key);
        return found == entries.end() ? std::optional<QString>() : std::optional<QString>(found->second);
    }
    // onWrite runs before the entry is stored, so a test sees the disk as it stood when the
    // password arrived.
    Status write(const QString &key, const QString &secret) const override
    {
        if (onWrite)
            onWrite();
        entries[key] = secret;
        return Status::success();
    }
    Status remove(const QString &key) const override
    {
        entries.erase(key);
        return Status::success();
    }

    bool refuseReading = false;
    std::function<void()> onWrite;
    // Mutable because the write and remove that the interface declares are const.
    mutable std::map<QString, QString> entries;
};

// Holds the URL, folder and user name but no password. The closing test compares the saved file
// with these bytes, so line ends and order matter.
const QByteArray FtpFile("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\nAutoUpload = OFF\r\n");

}  // namespace

class MainWindowWiringTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function. The window is not built here, so that a test
    // can still write FTP.cfg, fill the store or change the settings that opening reads.
    void init()
    {
        m_folder = std::make_unique<TempFolder>();
        // One test object serves all the functions, so settings changed by an earlier test would
        // otherwise carry over.
        m_state = {};
        m_state.ProgramFolder = m_folder->path();
        m_state.SetName = QStringLiteral("set");
        m_state.SetFolder = m_folder->path() / "set";
        fs::create_directory(m_state.SetFolder);
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_store = std::make_unique<MemoryStore>();
    }
    // The window goes first, and its child the wiring with it, because both were given the state,
    // the prompts and the store. The folder goes last. m_wiring is not reset and must be set again
    // before its next use.
    void cleanup()
    {
        m_window.reset();
        m_store.reset();
        m_prompts.reset();
        m_folder.reset();
    }

    void theTransferControlIsTheWindowsHiddenInetFtp()
    {
        writeFileBytes(m_state.SetFolder / "FTP.cfg", FtpFile);
        // The password is stored under a key made from the set's folder, and must be there before
        // wire() loads the settings.
        m_store->entries[credentials::setPasswordKey(m_state.SetFolder)] = QStringLiteral("pw");
        wire();
        auto *inetFTP = m_window->findChild<upload::Uploader *>(QStringLiteral("inetFTP"));
        QVERIFY(inetFTP);
        QCOMPARE(inetFTP, &m_wiring->transferControl());
        QVERIFY(!inetFTP->isWidgetType());
        QCOMPARE(inetFTP->URL(), QStringLiteral("ftp://h"));
        QCOMPARE(inetFTP->UserName(), QStringLiteral("n"));
        QVERIFY(m_window->uploadMenuItem()->isEnabled());
    }

    // The history (and libgit2 with it) waits for the window's first frame:
    // loading it while the window was built slowed the build.
    void theHistoryOpensOnceTheWindowsFirstFrameIsDrawn()
    {
        // Built by hand because wire() would wait for the history, whose start is what this test
        // observes.
        m_window = std::make_unique<frmMain>(m_state, *m_prompts);
        m_wiring = new app::MainWindowWiring(*m_window, m_state, *m_prompts, *m_store);
        // Lets the event loop run for a while, so that an opening begun too early would show in
        // the two checks below.
        QTest::qWait(50);
        QVERIFY(!m_wiring->history().stillOpening());
        QVERIFY(!fs::exists(m_state.SetFolder / ".git"));

        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Either sign will do: a quick opening may already have finished, with .git made, before
        // the first poll sees it running.
        QTRY_VERIFY(m_wiring->history().stillOpening() || fs::exists(m_state.SetFolder / ".git"));
        m_wiring->history().waitForBackground();
        QVERIFY(!m_wiring->history().stillOpening());
        QCOMPARE(tests::git(m_state.SetFolder, {QStringLiteral("log"), QStringLiteral("--format=%s")}),
                 QByteArray("日記の履歴を開始\n"));
    }

    // The FTP settings are the last opening step: a problem with them is told
    // once the window shows today's entry, started by AutoCreate.
    void openingLoadsTheFtpSettingsAfterTheWindowsOwnSteps()
    {
        writeFileBytes(m_state.SetFolder / "FTP.cfg", FtpFile);
        m_state.FormatSettings.AutoCreate = true;
        // Just the password read fails; FTP.cfg itself stays readable, which is why the URL is
        // still expected in the control at the end.
        m_store->refuseReading = true;
        m_window = std::make_unique<frmMain>(m_state, *m_prompts);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Vorendel - set"));
        QVERIFY(m_window->editor().EntryChanged());
        // The window alone reports nothing, so the one message counted later must come from the
        // wiring step.
        QVERIFY(m_prompts->messages.isEmpty());

        m_wiring = new app::MainWindowWiring(*m_window, m_state, *m_prompts, *m_store);
        tests::waitForTheHistoryToOpen(m_wiring->history());

        QCOMPARE(m_prompts->messages.size(), 1);
        QCOMPARE(m_prompts->messages.first().icon, QMessageBox::Warning);
        QVERIFY2(m_prompts->messages.first().text.startsWith(QStringLiteral("the store is locked")),
                 qPrintable(m_prompts->messages.first().text));
        QCOMPARE(m_wiring->transferControl().URL(), QStringLiteral("ftp://h"));
        QCOMPARE(m_window->editor().view(), diary::EntryView::Entry);
    }

    // Closing: the settings windows, QH.cfg, the shown entry, then FTP.cfg and the password.
    void closingKeepsTheFtpSettingsAfterQhCfgAndTheEntry()
    {
        writeFileBytes(m_state.SetFolder / "FTP.cfg", FtpFile);
        m_state.FormatSettings.AutoCreate = true;
        wire();
        // Changed after opening and not yet in the store, so finding it there afterwards proves
        // that closing wrote it.
        m_state.FtpSettings.Password = QStringLiteral("typed for the run");
        const fs::path today = diary::EntryPath(m_state.SetFolder, m_window->editor().CurrentDate());
        bool entryAndQhCfgFirst = false;
        // Called from inside the store's write. The flag starts false, so the test also fails if
        // no password is written at all.
        m_store->onWrite = [&] {
            entryAndQhCfgFirst = fs::exists(today) && fs::exists(m_state.SetFolder / "QH.cfg");
        };

        QVERIFY(m_window->close());

        QVERIFY(entryAndQhCfgFirst);
        QCOMPARE(m_store->entries[credentials::setPasswordKey(m_state.SetFolder)], QStringLiteral("typed for the run"));
        QCOMPARE(readFileBytes(m_state.SetFolder / "FTP.cfg"), FtpFile);
        QVERIFY(m_prompts->messages.isEmpty());
    }

    void theMainWindowIsDisabledWhileTheOutputsPageIsUploaded()
    {
        FtpServer server;
        // The folder the upload changes into has to exist on the server beforehand.
        QDir(QString::fromStdString(server.root().string())).mkpath(QStringLiteral("www"));
        wire();
        // Set after wire(), when the opening has already loaded its settings, so the control's
        // URL, user name and password are filled in separately below.
        m_state.FtpSettings = {true, server.url(), QStringLiteral("www"), server.user(), server.password(), true};
        upload::Uploader &inetFTP = m_wiring->transferControl();
        inetFTP.setURL(server.url());
        inetFTP.setUserName(server.user());
        inetFTP.setPassword(server.password());
        // An empty opener keeps the test from opening the page in another program.
        m_wiring->outputCommand().setPageOpener([](const fs::path &) {});
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        int statesSeen = 0;
        // Starts true and can only fall: one state change with the window enabled or without the
        // wait cursor makes it false for good. With no state change it would stay true, hence the
        // check on statesSeen.
        bool disabledWithHourglass = true;
        connect(&inetFTP, &upload::Uploader::stateChanged, this, [&] {
            ++statesSeen;
            const QCursor *cursor = QApplication::overrideCursor();
            disabledWithHourglass = disabledWithHourglass && !m_window->isEnabled() && cursor &&
                                    cursor->shape() == Qt::WaitCursor;
        });
        // Answers are used in order: Cancel for the report, so the page is not opened, then Ok for
        // the upload question.
        m_prompts->answerMessage(QMessageBox::Cancel);
        m_prompts->answerMessage(QMessageBox::Ok);

        m_window->findChild<QAction *>(QStringLiteral("mnuFileOutput"))->trigger();
        QVERIFY(tests::waitForUploadEnd(inetFTP));

        const QString page = diary::MonthKey(m_window->editor().CurrentDate().year(),
                                             m_window->editor().CurrentDate().month()) +
                             QStringLiteral(".html");
        QVERIFY(fs::exists(server.root() / "www" / page.toStdString()));
        QVERIFY(statesSeen > 0);
        QVERIFY(disabledWithHourglass);
        // Both the disabling and the cursor must be undone once the upload has ended.
        QVERIFY(m_window->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

private:
    // The usual opening, in the order it needs: the window first, then the wiring, which the
    // window owns and deletes. Whatever the opening should read has to be in place before this
    // call.
    void wire()
    {
        m_window = std::make_unique<frmMain>(m_state, *m_prompts);
        m_wiring = new app::MainWindowWiring(*m_window, m_state, *m_prompts, *m_store);
        tests::waitForTheHistoryToOpen(m_wiring->history());
    }

    std::unique_ptr<TempFolder> m_folder;
    workspace::ProgramState m_state;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<MemoryStore> m_store;
    std::unique_ptr<frmMain> m_window;
    app::MainWindowWiring *m_wiring = nullptr;  // a child of the window
};

QTEST_MAIN(MainWindowWiringTest)
#include "MainWindowWiringTest.moc"
