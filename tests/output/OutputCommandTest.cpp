/*
 * Triggers the output command in a real main window and checks what comes of it: the month page on
 * disk, the boxes shown, the pages opened and the file that reaches the FTP server. The usual
 * course is to write entries to the set folder, call openWindow, queue the answers to the coming
 * boxes, and then call runOutputCommand, which returns once any upload has ended. Answers have to
 * be queued first because the boxes come up while the command runs. The fixture members carry the
 * state between these steps, and init and cleanup renew them around every test and data row.
 */
#include "output/windows/OutputCommand.h"

#include "app/MainWindowWiring.h"
#include "diary/EntryFiles.h"
#include "diary/windows/frmMain.h"
#include "support/FtpServer.h"
#include "support/HistoryOpening.h"
#include "support/OpenerOnPath.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedUploader.h"
#include "support/TempFolder.h"
#include "support/UploadReport.h"
#include "upload/Uploader.h"
#include "upload/windows/StatusLines.h"
#include "upload/windows/UploadCommand.h"
#include "upload/windows/frmSendState.h"
#include "workspace/ProgramState.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

using namespace vorendel;
using vorendel::diary::frmMain;
using vorendel::tests::FtpServer;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::TempFolder;
using vorendel::tests::cp932;
using vorendel::tests::fullUploadText;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// Both dates fall in April 2004, so their entries share the month folder 200404 and the page
// 200404.html. openWindow always selects April 3; April 10 serves as an entry that is not on show.
const QDate April3(2004, 4, 3);
const QDate April10(2004, 4, 10);

// The page name is part of the text, so this box can only be compared after output of April 2004.
const QString ReportText = QString::fromUtf8("出力完了：200404.html\r\n「再試行」でそのファイルを開きます。");
const QString UploadQuestionText = QString::fromUtf8("[OK]を押すとこのファイルをアップロードします。");

// The templates are kept short so that aprilPage can rebuild the result by hand. For April 2004,
// %Y and %M give 2004 and 4 without a leading zero, and %B and %N give the neighbouring pages
// 200403.html and 200405.html.
settings::FormatSettings templates()
{
    settings::FormatSettings format;
    format.Header = QString::fromUtf8("<h1>%Y年%M月</h1>\r\n");
    format.Loop = QStringLiteral("<h2>%D %T</h2><p>%S</p>\r\n");
    format.Footer = QStringLiteral("<a href=\"%B\">%N</a>\r\n");
    return format;
}

// The page of April 2004 for these entries, day by day.
QByteArray aprilPage(const QList<QPair<int, const char *>> &days)
{
    // An entry string is everything between the day number and the closing paragraph tag,
    // including the tags between title and body. The pair 3 and "三日</h2><p>first" becomes "<h2>3
    // 三日</h2><p>first</p>" and a CRLF. The pairs must be given in the order the page is expected
    // to have.
    QByteArray page = cp932("<h1>2004年4月</h1>\r\n");
    for (const auto &[day, entry] : days)
        page += QByteArray("<h2>") + QByteArray::number(day) + ' ' + cp932(entry) + "</p>\r\n";
    return page + "<a href=\"200403.html\">200405.html</a>\r\n";
}

// A failing QCOMPARE returns from this helper only: the test is marked as failed, but its
// remaining lines still run.
void compareBox(const ui::Message &actual, const ui::Message &expected)
{
    QCOMPARE(actual.title, expected.title);
    QCOMPARE(actual.text, expected.text);
    QCOMPARE(actual.icon, expected.icon);
    QCOMPARE(actual.buttons, expected.buttons);
    QCOMPARE(actual.defaultButton, expected.defaultButton);
}

// Retry is the button that opens the page and Cancel leaves it unopened; neither one decides
// whether the upload question follows.
const ui::Message Report{ui::ProgramShortName, ReportText, QMessageBox::Information,
                             QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry};
const ui::Message UploadQuestion{ui::ProgramShortName, UploadQuestionText, QMessageBox::NoIcon,
                                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok};

}  // namespace

// The main window over a set with April 2004 entries, showing April 3, its
// transfer control pointed at a real FTP server; pages are "opened" into a list.
class OutputCommandTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row on the same object, so
    // everything a previous run left in the members is replaced here.
    void init()
    {
        m_folder = std::make_unique<TempFolder>();
        m_server = std::make_unique<FtpServer>();
        // The upload folder named in the FTP settings has to exist under the server's root;
        // onServer looks in the same place.
        QDir(QString::fromStdString(m_server->root().string())).mkpath(QStringLiteral("www"));
        m_state = {};
        m_state.ProgramFolder = m_folder->path();
        m_state.SetName = QString::fromUtf8("日記帳");
        m_state.SetFolder = m_folder->path() / m_state.SetName.toStdString();
        fs::create_directory(m_state.SetFolder);
        m_state.FormatSettings = templates();
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_opened.clear();
        m_beeps = 0;
    }

    // The window goes first and takes its child, the wiring, with it, while the server and folder
    // they were set up with still exist. After this m_wiring dangles until the next openWindow.
    void cleanup()
    {
        m_window.reset();
        m_server.reset();
        m_folder.reset();
    }

    void output_pageHoldsTheUnsavedEditsAndRetryOpensIt()
    {
        saveEntry(April3, QString::fromUtf8("三日"), QStringLiteral("old"));
        saveEntry(April10, QString::fromUtf8("十日"), QStringLiteral("ten"));
        openWindow(false, false);
        // The editor holds a bare line feed between the lines, while the page and the entry file
        // are both expected to have CRLF there.
        body()->setPlainText(QString::fromUtf8("書いたばかり\n二行目"));
        // Makes sure the text really is unsaved before the command runs; otherwise the checks
        // below would not show that the command saves it.
        QVERIFY(m_window->editor().EntryChanged());

        m_prompts->answerMessage(QMessageBox::Retry);
        runOutputCommand();

        QCOMPARE(page(), aprilPage({{3, "三日</h2><p>書いたばかり\r\n二行目"}, {10, "十日</h2><p>ten"}}));
        QCOMPARE(m_prompts->messages.size(), 1);
        compareBox(m_prompts->messages[0], Report);
        QCOMPARE(m_opened, std::vector<fs::path>{m_state.SetFolder / "200404.html"});
        QVERIFY(!m_window->editor().EntryChanged());
        // An entry file is the title line, CRLF, then the body. The title is still the one saved
        // at the start, since only the body was edited.
        QCOMPARE(readFileBytes(diary::EntryPath(m_state.SetFolder, April3)), cp932("三日\r\n書いたばかり\r\n二行目"));
    }

    // The desktop's own opener, without xdg-open: the box names the page to
    // open by hand, and the command goes on to the upload all the same.
    void output_aPageTheDesktopCannotOpenIsNamedInABoxAndTheUploadIsStillOffered()
    {
        saveEntry(April3, QString::fromUtf8("三日"), QStringLiteral("old"));
        // Set up before the window opens and kept in scope to the end of the test, so it covers
        // the whole run of the command.
        const tests::OpenerOnPath noOpener(tests::OpenerOnPath::Missing);
        openWindow(true, true, DesktopOpener);

        // These answer the report and the upload question. The warning about the page comes third
        // and has no queued answer.
        m_prompts->answerMessage(QMessageBox::Retry);
        m_prompts->answerMessage(QMessageBox::Cancel);
        runOutputCommand();

        // The warning may arrive after the command has returned, so this keeps processing events
        // until the third box is there.
        QTRY_COMPARE(m_prompts->messages.size(), 3);
        compareBox(m_prompts->messages[0], Report);
        compareBox(m_prompts->messages[1], UploadQuestion);
        const QString pagePath = QString::fromStdString((m_state.SetFolder / "200404.html").string());
        compareBox(m_prompts->messages[2], {ui::ProgramShortName,
                                            QString::fromUtf8("ページを開けませんでした。\n") + pagePath +
                                                QString::fromUtf8("\nブラウザーで開いて下さい。"),
                                            QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok});
        QVERIFY(!fs::exists(onServer()));
    }

    void output_ctrlH_rendersCurrentDatesMonthWhateverMonthTheCalendarShows()
    {
        saveEntry(April10, QString::fromUtf8("十日"), QStringLiteral("ten"));
        openWindow(false, false);
        // April 3 has no entry.
        calendar()->setSelectedDate(QDate(2005, 1, 20));  // as the keys move it: no date selected

        m_prompts->answerMessage(QMessageBox::Cancel);
        calendar()->setFocus();
        // The key goes to the window while the calendar has the focus, so the shortcut must work
        // from there too. openWindow has already waited for the window to become active, which
        // shortcuts depend on.
        QTest::keyClick(m_window.get(), Qt::Key_H, Qt::ControlModifier);

        // Only day 10 appears: a day without an entry adds nothing to the page, even when it is
        // the current one.
        QCOMPARE(page(), aprilPage({{10, "十日</h2><p>ten"}}));
        // This is the name the page would have had if the month on view, January 2005, had been
        // used.
        QVERIFY(!fs::exists(m_state.SetFolder / "200501.html"));
        QCOMPARE(m_window->calendarDate(), April3);
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(m_opened.empty());
    }

    // The first two rows differ only in the answer to the report, which shows that Cancel there
    // skips opening the page but not the question. The last two each switch off one of the two
    // settings, and either is enough to suppress the question.
    void output_asksForTheUploadOnlyWithUseFtpAndAutoUpload_data()
    {
        QTest::addColumn<bool>("useFtp");
        QTest::addColumn<bool>("autoUpload");
        QTest::addColumn<int>("reportAnswer");
        QTest::addColumn<int>("questionAnswer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("uploaded");
        // The buttons travel as int because the columns are declared int; the test casts them back
        // before queueing them.
        const int retry = QMessageBox::Retry, cancel = QMessageBox::Cancel, ok = QMessageBox::Ok;
        QTest::newRow("report Retry, OK") << true << true << retry << ok << true << true;
        QTest::newRow("report Cancel still asks, OK") << true << true << cancel << ok << true << true;
        QTest::newRow("question Cancel") << true << true << retry << cancel << true << false;
        QTest::newRow("AutoUpload without UseFTP") << false << true << retry << ok << false << false;
        QTest::newRow("UseFTP without AutoUpload") << true << false << cancel << ok << false << false;
    }

    void output_asksForTheUploadOnlyWithUseFtpAndAutoUpload()
    {
        QFETCH(bool, useFtp);
        QFETCH(bool, autoUpload);
        QFETCH(int, reportAnswer);
        QFETCH(int, questionAnswer);
        QFETCH(bool, asked);
        QFETCH(bool, uploaded);
        saveEntry(April3, QString::fromUtf8("三日"), QString::fromUtf8("本文"));
        openWindow(useFtp, autoUpload);

        m_prompts->answerMessage(static_cast<QMessageBox::StandardButton>(reportAnswer));
        // Queued in every row, including those where the question is not expected and the answer
        // is left unused.
        m_prompts->answerMessage(static_cast<QMessageBox::StandardButton>(questionAnswer));
        runOutputCommand();

        QCOMPARE(m_prompts->messages.size(), asked ? 2 : 1);
        compareBox(m_prompts->messages[0], Report);
        if (asked)
            compareBox(m_prompts->messages[1], UploadQuestion);
        QCOMPARE(m_opened.size(), reportAnswer == QMessageBox::Retry ? 1u : 0u);
        QCOMPARE(fs::exists(onServer()), uploaded);
        if (uploaded) {
            // The copy on the server must match the local page byte for byte, so any conversion of
            // line ends or encoding in transit would show.
            QCOMPARE(readFileBytes(onServer()), page());
            QCOMPARE(statusText(), fullUploadText());
        } else {
            // No status window may exist when nothing was uploaded.
            QVERIFY(!statusWindow());
        }
        QVERIFY(m_window->isEnabled());
        QCOMPARE(m_beeps, 0);
    }

    // The blocker is a path relative to the set folder. A row without a reason puts a folder
    // there; a row with one puts a zero-byte file there.
    void output_failedRendering_showsTheErrorAndOffersNoUpload_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder where the page goes") << QStringLiteral("200404.html") << QString();
        // Only another program makes an empty entry file; the page cannot use it.
        QTest::newRow("a zero-byte entry") << QStringLiteral("200404/5.qhs")
                                           << QString::fromUtf8("5.qhs: ファイルが空で、タイトルの行がありません）。");
    }

    void output_failedRendering_showsTheErrorAndOffersNoUpload()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, reason);
        // Besides giving the page something to hold, this creates the month folder 200404, which
        // the zero-byte entry of the second row needs.
        saveEntry(April3, QString::fromUtf8("三日"), QStringLiteral("body"));
        const fs::path blocked = m_state.SetFolder / blocker.toStdString();
        if (reason.isEmpty())
            fs::create_directory(blocked);
        else
            writeFileBytes(blocked, QByteArray());
        openWindow(true, true);

        // No answer is queued: the error is the only box expected, with neither the report nor the
        // upload question after it.
        runOutputCommand();

        QCOMPARE(m_prompts->messages.size(), 1);
        const ui::Message &error = m_prompts->messages[0];
        QCOMPARE(error.title, QStringLiteral("QH"));
        QCOMPARE(error.icon, QMessageBox::Critical);
        const QString intro = QString::fromUtf8("200404.html を出力できませんでした。\r\n");
        // The text must go on beyond the introduction, so that the user is told a cause and not
        // merely that the output failed.
        QVERIFY2(error.text.startsWith(intro) && error.text.size() > intro.size(), qPrintable(error.text));
        QVERIFY2(error.text.endsWith(reason), qPrintable(error.text));
        QVERIFY(m_opened.empty());
        QVERIFY(!statusWindow());
        QVERIFY(!fs::exists(onServer()));
    }

    // A 290 KB entry whose body holds 100,000 "%T", each to receive its title
    // of 45,000 characters: gigabytes of page, refused before they are built.
    void output_aPageThatWouldPass64Mb_showsWhyAndKeepsTheEarlierPage()
    {
        writeFileBytes(m_state.SetFolder / "200404.html", "the earlier page");
        // The month folder is made by hand because the entry is written as raw bytes instead of
        // through saveEntry.
        fs::create_directory(m_state.SetFolder / "200404");
        // The title is 3 characters repeated 15,000 times, or 90,000 bytes in cp932; with CRLF and
        // 200,000 bytes of body the file has 290,002 bytes. Filling in every %T would take 100,000
        // times 90,000 bytes, about 9 GB, far beyond the 64 MB limit.
        writeFileBytes(diary::EntryPath(m_state.SetFolder, April10),
                       cp932("長い題").repeated(15000) + "\r\n" + QByteArray("%T").repeated(100000));
        openWindow(true, true);

        runOutputCommand();

        QCOMPARE(m_prompts->messages.size(), 1);
        const ui::Message &error = m_prompts->messages[0];
        QCOMPARE(error.title, QStringLiteral("QH"));
        QCOMPARE(error.icon, QMessageBox::Critical);
        QCOMPARE(error.text, QString::fromUtf8("200404.html を出力できませんでした。\r\n"
                                               "2004年4月10日の日記を入れるとページが大きくなりすぎます"
                                               "（64 MB を超えます）。この日のタイトルや本文が長すぎないか、"
                                               "本文やループ部分に %T や %S を繰り返し書いていないか確かめて下さい。"));
        QCOMPARE(page(), QByteArray("the earlier page"));
        // The full listing shows that the refused output left no partial or temporary file beside
        // the old page. Hidden is needed for the dot names, and entryList sorts by name, so the
        // expected list is in that order.
        QCOMPARE(QDir(QString::fromStdString(m_state.SetFolder.string())).entryList(QDir::AllEntries | QDir::Hidden |
                                                                                    QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral(".git"), QStringLiteral(".gitattributes"), QStringLiteral(".gitignore"),
                              QStringLiteral("200404"), QStringLiteral("200404.html")}));
        QVERIFY(!statusWindow());
        QVERIFY(!fs::exists(onServer()));
        QVERIFY(m_window->isEnabled());
    }

    void output_stopsWhenTheShownEntryCannotBeSaved()
    {
        openWindow(true, true);
        // April 3 has no entry here, so one is created first to give the editor something to save.
        m_window->findChild<QAction *>(QStringLiteral("mnuFileCreate"))->trigger();
        body()->setPlainText(QStringLiteral("unsaved"));
        // With a plain file in its place, the month folder cannot be created, so saving the entry
        // fails. It is written after the window has opened, just before the command needs the
        // folder.
        writeFileBytes(m_state.SetFolder / "200404", "a file where the month folder goes");

        runOutputCommand();

        QCOMPARE(m_prompts->messages.size(), 1);  // the main window's own report of the failed save
        QVERIFY(m_prompts->messages[0].text != ReportText);
        QVERIFY(!fs::exists(m_state.SetFolder / "200404.html"));
        QVERIFY(!statusWindow());
        // The failed save must not cost the user the text that was typed.
        QCOMPARE(body()->toPlainText(), QStringLiteral("unsaved"));
    }

    void output_twiceForTheSameMonth_overwritesAndUploadsAgain()
    {
        saveEntry(April3, QString::fromUtf8("三日"), QStringLiteral("first"));
        openWindow(true, true);
        m_prompts->answerMessage(QMessageBox::Cancel);
        m_prompts->answerMessage(QMessageBox::Ok);
        runOutputCommand();
        // Checked between the runs, so that the later comparison proves the server's file was
        // replaced and not merely present.
        QCOMPARE(readFileBytes(onServer()), aprilPage({{3, "三日</h2><p>first"}}));

        // Left unsaved on purpose: the second run has to save it before rendering.
        body()->setPlainText(QStringLiteral("second"));
        m_prompts->answerMessage(QMessageBox::Cancel);
        m_prompts->answerMessage(QMessageBox::Ok);
        runOutputCommand();

        // The messages of both runs pile up in one list, so the second run's report and question
        // are at indexes 2 and 3.
        QCOMPARE(m_prompts->messages.size(), 4);
        compareBox(m_prompts->messages[2], Report);
        compareBox(m_prompts->messages[3], UploadQuestion);
        QCOMPARE(page(), aprilPage({{3, "三日</h2><p>second"}}));
        QCOMPARE(readFileBytes(onServer()), page());
        // The same text as after a single upload, so the lines of the first transfer are not kept
        // in front of those of the second.
        QCOMPARE(statusText(), fullUploadText());
    }

    void upload_menuItem_sendsThePickedPage()
    {
        writeFileBytes(m_state.SetFolder / "200404.html", cp932("<p>四月</p>\r\n"));
        // FTP on and automatic upload off is the one combination for which openWindow enables the
        // menu item.
        openWindow(true, false);
        QAction *item = m_window->uploadMenuItem();
        QVERIFY(item->isEnabled());

        // Has to be scheduled before the trigger, which does not return while the modal selection
        // window is open; the timer fires inside that window's event loop. Row 0 is the page
        // written above, and Return confirms it.
        QTimer::singleShot(0, [] {
            QWidget *window = QApplication::activeModalWidget();
            QVERIFY(window && window->objectName() == QStringLiteral("frmSelectFile"));
            auto *list = window->findChild<QListWidget *>(QStringLiteral("fllList"));
            list->setCurrentRow(0);
            QTest::keyClick(list, Qt::Key_Return);
        });
        item->trigger();
        QVERIFY(tests::waitForUploadEnd(m_wiring->transferControl()));

        QCOMPARE(readFileBytes(onServer()), cp932("<p>四月</p>\r\n"));
        QCOMPARE(statusText(), fullUploadText());
        QVERIFY(m_window->isEnabled());
    }

private:
    void saveEntry(QDate date, const QString &title, const QString &body)
    {
        QVERIFY(diary::SaveEntry(m_state.SetFolder, date, {title, body}).ok());
    }

    // Pages are opened into m_opened, or with DesktopOpener as the program opens them.
    static constexpr bool DesktopOpener = true;
    // Opens the window on April 3 with the given FTP switches. Files a test wants present from the
    // start must already be on disk. The wiring is built on the finished window, and the history
    // must have opened before the settings and hooks are put in place.
    void openWindow(bool useFtp, bool autoUpload, bool desktopOpener = false)
    {
        m_window = std::make_unique<frmMain>(m_state, *m_prompts);
        m_wiring = new app::MainWindowWiring(*m_window, m_state, *m_prompts);
        tests::waitForTheHistoryToOpen(m_wiring->history());
        // As the FTP settings would have set them up.
        m_state.FtpSettings = {useFtp,           m_server->url(),     QStringLiteral("www"),
                               m_server->user(), m_server->password(), autoUpload};
        // The transfer control keeps its own address and login, so they are set here as well as in
        // m_state.
        upload::Uploader &control = m_wiring->transferControl();
        control.setURL(m_server->url());
        control.setUserName(m_server->user());
        control.setPassword(m_server->password());
        m_window->uploadMenuItem()->setEnabled(useFtp && !autoUpload);
        // Recording the path replaces the desktop's opener, so a test can count the opened pages
        // without starting a browser.
        if (!desktopOpener)
            m_wiring->outputCommand().setPageOpener([this](const fs::path &page) { m_opened.push_back(page); });
        m_wiring->uploadCommand().setBeep([this] { ++m_beeps; });
        // Fixes the shown day, and with it the month to be output, regardless of today's date.
        QVERIFY(m_window->editor().SelectDate(April3).ok());
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Triggering the action runs the boxes, while an upload can go on afterwards, hence the wait.
    // Tests that expect no upload use this too, so the wait must also succeed when none was
    // started.
    void runOutputCommand()
    {
        m_window->findChild<QAction *>(QStringLiteral("mnuFileOutput"))->trigger();
        QVERIFY(tests::waitForUploadEnd(m_wiring->transferControl()));
    }

    QPlainTextEdit *body() const { return m_window->findChild<QPlainTextEdit *>(QStringLiteral("txtDiary")); }
    QCalendarWidget *calendar() const { return m_window->findChild<QCalendarWidget *>(QStringLiteral("mvDate")); }
    QByteArray page() const { return readFileBytes(m_state.SetFolder / "200404.html"); }
    fs::path onServer() const { return m_server->root() / "www" / "200404.html"; }
    // Null as long as no upload has opened the window, which the tests use as evidence that none
    // began.
    upload::frmSendState *statusWindow() const { return m_wiring->uploadCommand().statusWindow().window(); }
    // Without a window this gives an empty string, so a comparison fails cleanly instead of
    // following a null pointer.
    QString statusText() const { return statusWindow() ? statusWindow()->statusText() : QString(); }

    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<FtpServer> m_server;
    // Handed to the window and the wiring, and declared before m_window so that it is destroyed
    // after it. openWindow fills in the FTP settings only once both exist.
    workspace::ProgramState m_state;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<frmMain> m_window;
    app::MainWindowWiring *m_wiring = nullptr;  // a child of the window
    std::vector<fs::path> m_opened;
    int m_beeps = 0;
};

// Supplies a main function with a QApplication, which the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(OutputCommandTest)
#include "OutputCommandTest.moc"
