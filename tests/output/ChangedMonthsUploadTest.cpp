/*
 * Drives the main window's command for uploading changed months against an FTP server and checks
 * what arrives, what is recorded and what the person sees. For each test, init builds a set and a
 * server, and openWindow then creates the window with its wiring and FTP settings; a triggered
 * action must be waited for before anything is checked. The record file in the set folder holds
 * one hash for each uploaded page, and it decides which months count as changed. The tests
 * therefore compare three things after each run: the server's "www" folder, the record and the
 * status text.
 */
#include "app/MainWindowWiring.h"
#include "diary/EntryFiles.h"
#include "diary/windows/frmMain.h"
#include "support/FtpServer.h"
#include "support/HistoryOpening.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedUploader.h"
#include "support/TempFolder.h"
#include "upload/Uploader.h"
#include "upload/windows/UploadCommand.h"
#include "upload/windows/frmSendState.h"
#include "workspace/ProgramState.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QtTest>

using namespace vorendel;
using vorendel::diary::frmMain;
using vorendel::tests::FtpServer;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::TempFolder;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
namespace fs = std::filesystem;

namespace {

const QDate March5(2004, 3, 5);
const QDate April3(2004, 4, 3);
const QDate May1(2004, 5, 1);

// One line of the record as it should stand for a page: the file name, a space, the SHA-256 of the
// page's current bytes in lower-case hex, and CR LF. The page must already have been written to
// the set folder.
QByteArray recordLine(const fs::path &page)
{
    return QByteArray(page.filename().string().c_str()) + ' ' +
           QCryptographicHash::hash(readFileBytes(page), QCryptographicHash::Sha256).toHex() + "\r\n";
}

}  // namespace

// The main window over a set with entries in March, April and May 2004 (and
// an empty month folder for June), its transfer control pointed at a real
// FTP server whose "www" receives the pages.
class ChangedMonthsUploadTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function on the same object, so everything an earlier
    // test changed has to be set afresh here.
    void init()
    {
        m_folder = std::make_unique<TempFolder>();
        m_server = std::make_unique<FtpServer>();
        QDir(QString::fromStdString(m_server->root().string())).mkpath(QStringLiteral("www"));
        // Clears what the last test left, the FTP settings that openWindow filled in among it.
        m_state = {};
        m_state.ProgramFolder = m_folder->path();
        m_state.SetName = QString::fromUtf8("日記帳");
        m_state.SetFolder = m_folder->path() / m_state.SetName.toStdString();
        // June gets a folder but no entry, to show that an empty month leads to no page on the
        // server.
        fs::create_directories(m_state.SetFolder / "200406");
        m_state.FormatSettings.Header = QStringLiteral("<h1>%Y/%M</h1>\r\n");
        m_state.FormatSettings.Loop = QStringLiteral("<p>%D %T %S</p>\r\n");
        m_state.FormatSettings.Footer = QStringLiteral("<a href=\"%N\">next</a>\r\n");
        saveEntry(March5, "三月");
        saveEntry(April3, "四月");
        saveEntry(May1, "五月");
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_beeps = 0;
    }

    // The window goes first, taking the wiring with it as its child, while the server and the
    // folder it works with still exist. The prompts are replaced only in the next init, when no
    // window is left.
    void cleanup()
    {
        m_window.reset();
        m_server.reset();
        m_folder.reset();
    }

    // Every page the first time; then only the month that changed; then
    // nothing at all, and the server sees no connection.
    void uploadsExactlyTheChangedPagesAndRecordsThem()
    {
        openWindow(false);
        QVERIFY(item()->isEnabled());
        item()->trigger();
        QVERIFY(tests::waitForUploadEnd(m_wiring->transferControl()));
        const std::vector<std::string> pages{"200403.html", "200404.html", "200405.html"};
        for (const std::string &page : pages)
            QCOMPARE(readFileBytes(m_server->root() / "www" / page), readFileBytes(m_state.SetFolder / page));
        // The month folder alone is not enough for a page to be sent.
        QVERIFY(!fs::exists(m_server->root() / "www" / "200406.html"));
        // The lines stand in the order of the months, and each hash is that of the page just sent.
        QCOMPARE(record(), recordLine(m_state.SetFolder / "200403.html") + recordLine(m_state.SetFolder / "200404.html") +
                               recordLine(m_state.SetFolder / "200405.html"));
        const QString status = statusText();
        // Each page has a heading of its number, the total and its name; the total counts the
        // pages to send, not the months of the set.
        QVERIFY2(status.startsWith(QStringLiteral("1 / 3: 200403.html\r\n")), qPrintable(status));
        QVERIFY(status.contains(QStringLiteral("\r\n2 / 3: 200404.html\r\n")));
        QVERIFY(status.contains(QStringLiteral("\r\n3 / 3: 200405.html\r\n")));
        QCOMPARE(m_beeps, 0);
        QVERIFY(m_window->isEnabled());

        // April changes; the pages of March and May taken off the server stay off.
        for (const char *page : {"200403.html", "200405.html"})
            fs::remove(m_server->root() / "www" / page);
        // A new title changes the rendered page of April and with it the page's hash, while the
        // pages of March and May stay as recorded.
        saveEntry(April3, "四月、書き直し");
        item()->trigger();
        QVERIFY(tests::waitForUploadEnd(m_wiring->transferControl()));
        QCOMPARE(everythingOnServer(), QStringList{QStringLiteral("200404.html")});
        // Worked through the templates: %Y/%M gives "2004/4", %D %T %S gives the day, the new
        // title and the body, and %N gives "200405.html". The page is in CP932.
        QCOMPARE(readFileBytes(m_server->root() / "www" / "200404.html"),
                 cp932("<h1>2004/4</h1>\r\n<p>3 四月、書き直し 本文</p>\r\n<a href=\"200405.html\">next</a>\r\n"));
        QVERIFY2(statusText().startsWith(QStringLiteral("1 / 1: 200404.html\r\n")), qPrintable(statusText()));
        QCOMPARE(record(), recordLine(m_state.SetFolder / "200403.html") + recordLine(m_state.SetFolder / "200404.html") +
                               recordLine(m_state.SetFolder / "200405.html"));

        // Both values are taken before the third run, so that a connection or a rewritten status,
        // however short, shows as a difference.
        const qsizetype commandsSoFar = m_server->commands().size();
        const QString statusSoFar = statusText();
        // Cleared so that the count below covers this run alone.
        m_prompts->messages.clear();
        item()->trigger();
        QVERIFY(tests::waitForUploadEnd(m_wiring->transferControl()));
        QCOMPARE(m_prompts->messages.size(), 1);
        QCOMPARE(m_prompts->messages[0].title, QStringLiteral("QH"));
        QCOMPARE(m_prompts->messages[0].text, QString::fromUtf8("変更された月はありません。"));
        QCOMPARE(m_prompts->messages[0].icon, QMessageBox::Information);
        QCOMPARE(m_server->commands().size(), commandsSoFar);
        QCOMPARE(statusText(), statusSoFar);
    }

    // A directory on the server where April's page goes: April fails with
    // its "!!!" line, March and May land, and only they are recorded.
    void aPageThatFailsDoesNotStopTheOthers()
    {
        // The folder inside makes the directory non-empty, so the page can neither be stored over
        // it nor take its place after a simple removal.
        fs::create_directories(m_server->root() / "www" / "200404.html" / "inside");
        openWindow(false);
        item()->trigger();
        QVERIFY(tests::waitForUploadEnd(m_wiring->transferControl()));
        QCOMPARE(readFileBytes(m_server->root() / "www" / "200403.html"), readFileBytes(m_state.SetFolder / "200403.html"));
        QCOMPARE(readFileBytes(m_server->root() / "www" / "200405.html"), readFileBytes(m_state.SetFolder / "200405.html"));
        QVERIFY(fs::is_directory(m_server->root() / "www" / "200404.html"));
        // April has no line here, so its month still counts as changed at a later upload.
        QCOMPARE(record(), recordLine(m_state.SetFolder / "200403.html") + recordLine(m_state.SetFolder / "200405.html"));
        const QString status = statusText();
        // The headings of April and May bound April's part of the status text. The "!!!" line must
        // lie inside that part, and none may stand before it.
        const qsizetype april = status.indexOf(QStringLiteral("2 / 3: 200404.html"));
        const qsizetype may = status.indexOf(QStringLiteral("3 / 3: 200405.html"));
        QVERIFY2(april >= 0 && may > april, qPrintable(status));
        QVERIFY2(status.mid(april, may - april).contains(QStringLiteral("\r\n!!!")), qPrintable(status));
        QVERIFY(!status.left(april).contains(QStringLiteral("!!!")));
        // One beep for the whole run, not one for each page; the fully successful run above gives
        // none.
        QCOMPARE(m_beeps, 1);
        QVERIFY(m_window->isEnabled());
    }

    // HTML出力 with AutoUpload records the page it sent, so the changed
    // months then leave it out; the item stays enabled under AutoUpload.
    void theOutputCommandsUploadKeepsTheSameRecord()
    {
        openWindow(true);
        QVERIFY(item()->isEnabled());
        m_prompts->answerMessage(QMessageBox::Cancel);  // the report: not opened
        m_prompts->answerMessage(QMessageBox::Ok);      // the upload question
        // This outputs the month of the selected day, and openWindow has selected April 3.
        m_window->findChild<QAction *>(QStringLiteral("mnuFileOutput"))->trigger();
        QVERIFY(tests::waitForUploadEnd(m_wiring->transferControl()));
        QCOMPARE(record(), recordLine(m_state.SetFolder / "200404.html"));

        // With April's page gone from the server, its absence after the next run shows that the
        // record decides and not what the server holds.
        fs::remove(m_server->root() / "www" / "200404.html");
        item()->trigger();
        QVERIFY(tests::waitForUploadEnd(m_wiring->transferControl()));
        QCOMPARE(everythingOnServer(), (QStringList{QStringLiteral("200403.html"), QStringLiteral("200405.html")}));
        // April was recorded first, yet its line stands between March and May: the record keeps
        // the order of the months, not that of the uploads.
        QCOMPARE(record(), recordLine(m_state.SetFolder / "200403.html") + recordLine(m_state.SetFolder / "200404.html") +
                               recordLine(m_state.SetFolder / "200405.html"));
    }

private:
    // The body is the same for each entry, so a page changes only when a test gives another title.
    void saveEntry(QDate date, const char *title)
    {
        QVERIFY(diary::SaveEntry(m_state.SetFolder, date, {QString::fromUtf8(title), QString::fromUtf8("本文")}).ok());
    }

    void openWindow(bool autoUpload)
    {
        m_window = std::make_unique<frmMain>(m_state, *m_prompts);
        m_wiring = new app::MainWindowWiring(*m_window, m_state, *m_prompts);
        // The history opens on its own after the wiring is built, so the tests wait for it before
        // they use any command.
        tests::waitForTheHistoryToOpen(m_wiring->history());
        // As the FTP settings would have set them up.
        m_state.FtpSettings = {true, m_server->url(), QStringLiteral("www"), m_server->user(), m_server->password(),
                               autoUpload};
        // The settings in the state and those of the transfer control are separate, so both are
        // given the server's address and account.
        upload::Uploader &control = m_wiring->transferControl();
        control.setURL(m_server->url());
        control.setUserName(m_server->user());
        control.setPassword(m_server->password());
        m_window->enableUploadChangedMenuItem(true);
        // Beeps are counted instead of sounded. The function captures this object, which outlives
        // the window.
        m_wiring->uploadCommand().setBeep([this] { ++m_beeps; });
        QVERIFY(m_window->editor().SelectDate(April3).ok());
        m_window->show();
    }

    QAction *item() const { return m_window->findChild<QAction *>(QStringLiteral("mnuFileUploadChanged")); }
    QByteArray record() const { return readFileBytes(m_state.SetFolder / ".vorendel-uploaded"); }
    QString statusText() const
    {
        // There may be no status window yet, in which case the text is empty.
        upload::frmSendState *window = m_wiring->uploadCommand().statusWindow().window();
        return window ? window->statusText() : QString();
    }
    QStringList everythingOnServer() const
    {
        // Folders and hidden files are listed too, so a stray file left by an upload would break
        // the comparison with the expected pages.
        QStringList names = QDir(QString::fromStdString((m_server->root() / "www").string()))
                                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    // Members are destroyed in reverse order, so the window would go before the prompts, the
    // state, the server and the folder even if cleanup had not run.
    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<FtpServer> m_server;
    workspace::ProgramState m_state;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<frmMain> m_window;
    app::MainWindowWiring *m_wiring = nullptr;  // a child of the window
    int m_beeps = 0;
};

QTEST_MAIN(ChangedMonthsUploadTest)
#include "ChangedMonthsUploadTest.moc"
