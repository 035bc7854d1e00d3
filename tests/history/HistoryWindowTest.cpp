// The 履歴 window as the person meets it: opened from the File menu of the
// wired main window over a set with a real history, a version chosen and
// given back into the main window.
#include "app/MainWindowWiring.h"

#include "diary/windows/frmMain.h"
#include "history/windows/frmHistory.h"
#include "support/GitRepositories.h"
#include "support/MemoryCredentialStore.h"
#include "support/ScriptedPrompts.h"
#include "support/SetFixture.h"
#include "support/TempFolder.h"
#include "support/WiredMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace vorendel;
using vorendel::tests::cp932;
using vorendel::tests::git;
namespace fs = std::filesystem;

namespace {

// 3 April 2004 is a Saturday, and the row expected as 4月3日(土曜日) further down rests on that.
const QDate April3rd(2004, 4, 3);
const QDate April4th(2004, 4, 4);

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// A row starts with the minute of its commit and an ideographic space. The commits are made as the
// test runs, so only the form of the time can be compared, not its value.
const QRegularExpression TimeFirst(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}　"));

}  // namespace

// Each test gets its own home, set and wired window from init(), over a history that holds one
// commit. The tests act through the window's widgets, then compare three things: what the window
// shows, the bytes of the entry file and what git reads from the repository.
class HistoryWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void theMenuItemFollowsTheSearchItem();
    void aChosenVersionIsRestoredIntoTheMainWindowAndUnsavedEditsAreKeptFirst();
    void aDeletedEntryIsBroughtBack();
    void escapeClosesTheWindowAndRestoresNothing();
    void aHistoryThatCannotBeWrittenIsToldOnceAndTheEntriesAreSaved();
    void aLongFirstCommitShowsItsProgressWhileTheWindowStaysUsable();

private:
    // Opens the 履歴 window from the menu and hands it to the steps while it is shown.
    void inHistoryWindow(const std::function<void(history::frmHistory &)> &steps);
    // One subject per line with the newest commit first, so an expected text reads backwards in
    // time and ends with 日記の履歴を開始.
    QByteArray messages() const
    {
        return git(m_set->setFolder(), {QStringLiteral("log"), QStringLiteral("--format=%s")});
    }
    diary::frmMain &window() const { return *m_main->window; }
    QLineEdit *title() const { return window().findChild<QLineEdit *>(QStringLiteral("txtTitle")); }
    QPlainTextEdit *body() const { return window().findChild<QPlainTextEdit *>(QStringLiteral("txtDiary")); }
    static QListWidget *versions(history::frmHistory &shown)
    {
        return shown.findChild<QListWidget *>(QStringLiteral("lstVersions"));
    }
    static QPushButton *button(history::frmHistory &shown, const char *name)
    {
        return shown.findChild<QPushButton *>(QString::fromLatin1(name));
    }
    // A save returns before its commit is sure to be made, so a test calls this before it asks git
    // about that save.
    void waitForHistory() const { m_main->wiring->history().waitForBackground(); }

    // HOME as it was before the test, put back by cleanup().
    QByteArray m_oldHome;
    std::unique_ptr<tests::TempFolder> m_home;
    std::unique_ptr<tests::SetFixture> m_set;
    std::unique_ptr<tests::ScriptedPrompts> m_prompts;
    std::unique_ptr<tests::MemoryCredentialStore> m_store;
    std::unique_ptr<tests::MainWindowFixture> m_main;
};

void HistoryWindowTest::init()
{
    // git's configuration is the test's own: nobody's user name, no autocrlf of a person's.
    m_oldHome = qgetenv("HOME");
    m_home = std::make_unique<tests::TempFolder>();
    qputenv("HOME", QByteArray::fromStdString(m_home->path().string()));
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    m_set = std::make_unique<tests::SetFixture>(QStringLiteral("set"));
    m_prompts = std::make_unique<tests::ScriptedPrompts>();
    m_store = std::make_unique<tests::MemoryCredentialStore>();
    // Written before the window is wired, so the entry belongs to the first commit. It ends in CR
    // LF, which a save from the editor leaves off; the tests tell restored bytes from edited ones
    // by that.
    m_set->writeEntry(April3rd, cp932("最初の題\r\n最初の本文\r\n二行目\r\n"));
    m_main = std::make_unique<tests::MainWindowFixture>(m_set->state, *m_prompts);
    m_main->wire(m_store.get());
    QVERIFY(m_main->show());
    // The first commit has to be over before a day is selected, or the number of versions a test
    // counts would depend on timing.
    waitForHistory();
    QCOMPARE(messages(), QByteArray("日記の履歴を開始\n"));
    window().editor().SelectDate(April3rd);
}

void HistoryWindowTest::cleanup()
{
    // The window goes first, because it was given the set's state, the prompts and the store. The
    // home folder is removed only after everything that was set up with HOME pointing at it.
    m_main.reset();
    m_store.reset();
    m_prompts.reset();
    m_set.reset();
    m_home.reset();
    qputenv("HOME", m_oldHome);
}

void HistoryWindowTest::inHistoryWindow(const std::function<void(history::frmHistory &)> &steps)
{
    bool shown = false;
    // trigger() does not return while the modal window is open, so the steps must be queued before
    // it. The timer of 0 ms fires in the window's own event loop. If no frmHistory is the active
    // modal window by then, shown stays false and the check after trigger() fails.
    QTimer::singleShot(0, this, [&] {
        auto *history = qobject_cast<history::frmHistory *>(QApplication::activeModalWidget());
        if (!history)
            return;
        shown = true;
        // A QVERIFY or QCOMPARE failing in the steps returns from their lambda only, so control
        // comes back here and the window can still be closed. The test function also runs on after
        // such a failure.
        steps(*history);
        // Whatever the steps did, the window goes.
        if (history->isVisible())
            history->reject();
    });
    window().findChild<QAction *>(QStringLiteral("mnuFileHistory"))->trigger();
    QVERIFY(shown);
}

void HistoryWindowTest::theMenuItemFollowsTheSearchItem()
{
    const QList<QAction *> items = window().findChild<QMenu *>(QStringLiteral("mnuFile"))->actions();
    // The place is taken relative to the search item, so items added elsewhere in the menu do not
    // disturb the test.
    const qsizetype search = items.indexOf(window().findChild<QAction *>(QStringLiteral("mnuFileSearch")));
    QCOMPARE(items.at(search + 1)->objectName(), QStringLiteral("mnuFileHistory"));
    QCOMPARE(items.at(search + 1)->text(), u8("履歴(&I)..."));
}

void HistoryWindowTest::aChosenVersionIsRestoredIntoTheMainWindowAndUnsavedEditsAreKeptFirst()
{
    // A title with placeholders is listed as the page shows it, kept as typed.
    title()->setText(u8("%M月%D日(%W)の二番目"));
    inHistoryWindow([&](history::frmHistory &shown) {
        QCOMPARE(shown.windowTitle(), u8("履歴"));
        QCOMPARE(button(shown, "btnRestore")->text(), u8("この版に戻す(&R)"));
        QCOMPARE(button(shown, "btnClose")->text(), u8("閉じる"));
        QListWidget *list = versions(shown);
        // The unsaved edit was saved first: it is the newest version.
        QCOMPARE(list->count(), 2);
        QVERIFY(list->item(0)->text().contains(TimeFirst));
        // The row is time, commit subject and title, parted by ideographic spaces. In the title %M
        // becomes 4, %D becomes 3 and %W becomes 土曜日.
        QVERIFY(list->item(0)->text().endsWith(u8("　2004年4月3日の日記を変更　4月3日(土曜日)の二番目")));
        QVERIFY(list->item(1)->text().endsWith(u8("　日記の履歴を開始　最初の題")));
        auto *text = shown.findChild<QPlainTextEdit *>(QStringLiteral("txtVersion"));
        QVERIFY(text->isReadOnly());
        // The newest version is shown before any row is chosen. Its title keeps the placeholders
        // here, unlike in the row.
        QCOMPARE(text->toPlainText(), u8("%M月%D日(%W)の二番目\n最初の本文\n二行目"));
        list->setCurrentRow(1);
        // The CR LF pairs of the file appear as single line feeds, and the one that ends the file
        // adds no empty line.
        QCOMPARE(text->toPlainText(), u8("最初の題\n最初の本文\n二行目"));
        QTest::mouseClick(button(shown, "btnRestore"), Qt::LeftButton);
    });
    waitForHistory();
    QCOMPARE(title()->text(), u8("最初の題"));
    QCOMPARE(body()->toPlainText(), u8("最初の本文\n二行目"));
    QVERIFY(!window().editor().EntryChanged());
    // The closing CR LF is back, so the restore wrote the bytes of the version and not the text as
    // the editor would save it.
    QCOMPARE(m_set->entryBytes(April3rd), cp932("最初の題\r\n最初の本文\r\n二行目\r\n"));
    QCOMPARE(messages(), QByteArray("2004年4月3日の日記を復元\n2004年4月3日の日記を変更\n日記の履歴を開始\n"));
    // HEAD is the restore and HEAD~1 the save made on opening the window, so the replaced edit can
    // still be reached. It ends without CR LF, as the editor saved it.
    QCOMPARE(git(m_set->setFolder(),
                 {QStringLiteral("cat-file"), QStringLiteral("-p"), QStringLiteral("HEAD~1:200404/3.qhs")}),
             cp932("%M月%D日(%W)の二番目\r\n最初の本文\r\n二行目"));
    QVERIFY(m_prompts->messages.isEmpty());
}

void HistoryWindowTest::aDeletedEntryIsBroughtBack()
{
    QVERIFY(window().editor().Delete().ok());
    QCOMPARE(window().editor().view(), diary::EntryView::NoEntry);
    inHistoryWindow([&](history::frmHistory &shown) {
        QListWidget *list = versions(shown);
        // The deletion is a version of its own above the first one, which still holds the entry.
        QCOMPARE(list->count(), 2);
        QVERIFY(list->item(0)->text().endsWith(u8("　2004年4月3日の日記を削除")));
        // Nothing to give back of the deletion itself.
        QVERIFY(!button(shown, "btnRestore")->isEnabled());
        QCOMPARE(shown.findChild<QPlainTextEdit *>(QStringLiteral("txtVersion"))->toPlainText(), QString());
        list->setCurrentRow(1);
        QVERIFY(button(shown, "btnRestore")->isEnabled());
        QTest::mouseClick(button(shown, "btnRestore"), Qt::LeftButton);
    });
    waitForHistory();
    QCOMPARE(window().editor().view(), diary::EntryView::Entry);
    QCOMPARE(title()->text(), u8("最初の題"));
    QCOMPARE(m_set->entryBytes(April3rd), cp932("最初の題\r\n最初の本文\r\n二行目\r\n"));
    QCOMPARE(messages(), QByteArray("2004年4月3日の日記を復元\n2004年4月3日の日記を削除\n日記の履歴を開始\n"));
    // Empty output means that folder, index and HEAD agree after the file was removed and written
    // again.
    QCOMPARE(git(m_set->setFolder(), {QStringLiteral("status"), QStringLiteral("--porcelain")}), QByteArray());
}

void HistoryWindowTest::escapeClosesTheWindowAndRestoresNothing()
{
    bool closed = false;
    inHistoryWindow([&](history::frmHistory &shown) {
        QTest::keyClick(&shown, Qt::Key_Escape);
        // Read inside the steps, before inHistoryWindow() closes a window that is still open;
        // afterwards it would be closed in either case.
        closed = !shown.isVisible();
    });
    QVERIFY(closed);
    QCOMPARE(messages(), QByteArray("日記の履歴を開始\n"));
    QCOMPARE(title()->text(), u8("最初の題"));
}

void HistoryWindowTest::aHistoryThatCannotBeWrittenIsToldOnceAndTheEntriesAreSaved()
{
    // Broken only after init() has opened the history, so opening succeeds and it is the later
    // commits that fail.
    tests::writeFileBytes(m_set->setFolder() / ".git" / "HEAD", QByteArrayLiteral("garbage\n"));
    title()->setText(u8("壊れた履歴に"));
    // Leaving a day saves it. Both days are written while the history is broken, yet a single
    // message is expected.
    window().editor().SelectDate(April4th);
    window().editor().Create();
    window().editor().SelectDate(April3rd);
    waitForHistory();
    QCOMPARE(m_set->entryBytes(April3rd), cp932("壊れた履歴に\r\n最初の本文\r\n二行目"));
    QVERIFY(fs::exists(m_set->entryFile(April4th)));
    QCOMPARE(m_prompts->messages.size(), 1);
    const ui::Message &told = m_prompts->messages.front();
    QCOMPARE(told.title, QStringLiteral("QH"));
    QVERIFY(told.text.startsWith(u8("日記の履歴を記録できませんでした。\n") +
                                 QString::fromStdString((m_set->setFolder() / ".git").string())));
    QVERIFY(told.text.endsWith(u8("\n日記は保存されています。")));
    // Two line breaks make three lines: the failure, the detail starting with the path of .git,
    // and the assurance about the diary.
    QCOMPARE(told.text.count(u'\n'), 2);
}

void HistoryWindowTest::aLongFirstCommitShowsItsProgressWhileTheWindowStaysUsable()
{
    tests::SetFixture large(QStringLiteral("large"));
    // One entry a day from 1 January 1950 to 3 October 2004, to keep the first commit busy while
    // the window is used.
    for (int day = 0; day < 20000; ++day)
        large.writeEntry(QDate(1950, 1, 1).addDays(day), cp932("題\r\n本文\r\n"));
    tests::MainWindowFixture main(large.state, *m_prompts);
    history::SetHistory &history = main.wire(m_store.get()).history();
    QVERIFY(main.show());
    // Were the first commit already over, the checks below would say nothing about working during
    // it.
    QVERIFY(history.stillOpening());
    int progressShown = 0;
    bool progressModal = false;
    QObject::connect(&history, &history::SetHistory::firstCommitProgress, this, [&] {
        if (auto *progress = main.window->findChild<QProgressDialog *>(QStringLiteral("prgHistoryStart"))) {
            ++progressShown;
            // Gathered over all the signals, so a dialog that was modal even once fails the test.
            progressModal = progressModal || progress->isModal();
        }
    });
    // The person types on meanwhile, and the save is committed after the first version.
    main.window->editor().SelectDate(QDate(1950, 1, 1));
    main.window->findChild<QLineEdit *>(QStringLiteral("txtTitle"))->setText(u8("待たずに書く"));
    QVERIFY(main.window->editor().EntryChanged());
    // The change of date saves the typed title while the first commit may still be running.
    main.window->editor().SelectDate(QDate(1950, 1, 2));
    // Polls for up to 60 seconds with the event loop running, so the window goes on handling
    // events and progress can be seen. The wait after it covers the commit of the typed save.
    QTRY_VERIFY_WITH_TIMEOUT(!history.stillOpening(), 60000);
    history.waitForBackground();
    QVERIFY(progressShown > 0);
    QVERIFY(!progressModal);
    QVERIFY(!main.window->findChild<QProgressDialog *>(QStringLiteral("prgHistoryStart")));
    // HEAD holds the typed title, so the save was neither lost nor overtaken by the first version,
    // which was begun with the older text.
    QCOMPARE(
        git(large.setFolder(), {QStringLiteral("cat-file"), QStringLiteral("-p"), QStringLiteral("HEAD:195001/1.qhs")}),
        cp932("待たずに書く\r\n本文"));
    QVERIFY(m_prompts->messages.isEmpty());
}

// The class with Q_OBJECT stands in this .cpp, so the output of moc has to be included below it;
// without that the test slots could not be found and run.
QTEST_MAIN(HistoryWindowTest)
#include "HistoryWindowTest.moc"
