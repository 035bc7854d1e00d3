/*
 * Drives the real main window with keys and clicks and watches the recovery copy, a file in the
 * set folder that holds unsaved text. A change starts the way to a copy, which is written after a
 * pause in typing or when typing goes on too long; a save, a delete or giving up the edits removes
 * it. A copy found at the start is offered in a message box and is either restored as unsaved
 * edits or discarded. Tests put their files in place first, then open the window, and queue the
 * answer before the step that asks for it.
 */
#include "diary/windows/EntryRecovery.h"

#include "diary/EntryFiles.h"
#include "diary/windows/frmMain.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedPrompts.h"
#include "support/SetFixture.h"
#include "upload/PageFiles.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace vorendel;
using namespace std::chrono_literals;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

const QDate January5th(2005, 1, 5);
// A second day to go to: choosing it leaves January 5th, which is a save point.
const QDate January20th(2005, 1, 20);
// Upper bound for a copy to appear; it is due within the quiet time of a test.
constexpr int CopyTimeoutMs = 10000;

}  // namespace

// The main window with its recovery copy, as the program wires them, the
// quiet time short so that a test need not wait seconds.
class EntryRecoveryTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function, on one and the same object. The window fixture
    // is given the state and the prompts, so it is made last.
    void init()
    {
        m_set = std::make_unique<tests::SetFixture>(QStringLiteral("diary"));
        m_prompts = std::make_unique<tests::ScriptedPrompts>();
        m_main = std::make_unique<tests::MainWindowFixture>(m_set->state, *m_prompts);
    }
    // Takes things down in the reverse order of init, because the window still works with the
    // prompts and the state while it is being destroyed.
    void cleanup()
    {
        m_main.reset();
        m_prompts.reset();
        m_set.reset();
    }

    void aWhileAfterTypingACopyHoldsTheTypedTextByteForByte()
    {
        writeEntry(January5th, cp932("題\r\n一行目"));
        // The first time is the quiet time after the last change, the second the longest that
        // steady typing may put a copy off. An hour for the second leaves the pause as the sole
        // reason for a copy.
        openWindow({50ms, 1h});
        clickDay(January5th);
        body()->setFocus();
        body()->moveCursor(QTextCursor::End);
        QTest::keyClick(body(), Qt::Key_Return);
        body()->insertPlainText(QString::fromUtf8("二行目"));
        QTest::keyClick(body(), Qt::Key_Return);

        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(copyFile()), CopyTimeoutMs);
        // The copy is the date on a line of its own, followed by the entry as its file would hold
        // it. The edit box keeps its lines apart with LF, the copy with CR LF, and the Return
        // typed last is there too.
        QCOMPARE(readFileBytes(copyFile()), cp932("2005-01-05\r\n題\r\n一行目\r\n二行目\r\n"));
        QCOMPARE(entryBytes(January5th), cp932("題\r\n一行目"));  // a copy is no save
        // The copy is neither an entry nor a page.
        QCOMPARE(upload::htmlFilesIn(m_set->setFolder()), QStringList());
    }

    void whileThePersonTypesOnACopyIsStillWrittenInTime()
    {
        writeEntry(January5th, "T\r\n");
        // The reverse of the test above: a pause of an hour cannot run out, so the copy has to
        // come from the second limit. The first key starts the clock, and the next finds 0 ms
        // already used up and writes at once, which is why nothing waits here.
        openWindow({1h, 0ms});
        clickDay(January5th);
        body()->setFocus();
        QTest::keyClicks(body(), QStringLiteral("a"));
        QVERIFY(!fs::exists(copyFile()));
        QTest::keyClicks(body(), QStringLiteral("b"));
        QCOMPARE(readFileBytes(copyFile()), QByteArray("2005-01-05\r\nT\r\nab"));
    }

    void withoutAChangeNoCopyIsWritten()
    {
        writeEntry(January5th, "T\r\nbody");
        openWindow({10ms, 10ms});
        clickDay(January5th);
        clickDay(January20th);
        // Showing an entry and creating one both fill the fields from the program's side; neither
        // may pass for typing.
        QTest::mouseClick(child<QPushButton>("btnCreate"), Qt::LeftButton);  // nothing typed into it
        // Twenty times the 10 ms limits, so a copy that was wrongly due would have been written by
        // now.
        QTest::qWait(200);
        QVERIFY(!fs::exists(copyFile()));
    }

    void theNextSavePointRemovesTheCopy()
    {
        writeEntry(January5th, "T\r\nbody");
        openWindow({10ms, 1h});
        clickDay(January5th);
        title()->setFocus();
        // Puts the cursor behind the text without selecting it, so the key is added to the title:
        // "T" becomes "T2".
        title()->end(false);
        QTest::keyClicks(title(), QStringLiteral("2"));
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(copyFile()), CopyTimeoutMs);
        clickDay(January20th);
        QCOMPARE(entryBytes(January5th), QByteArray("T2\r\nbody"));
        QVERIFY(!fs::exists(copyFile()));
    }

    void aCopyLeftBehindIsOfferedAndRetryRestoresItAsUnsavedEdits()
    {
        writeEntry(January5th, "T\r\nold");
        writeFileBytes(copyFile(), cp932("2005-01-05\r\n書きかけ\r\n途中まで\r\n"));
        openWindow({1h, 1h});
        // Has to be queued first, because the offer asks its question and acts on the answer
        // within the one call.
        m_prompts->answerMessage(QMessageBox::Retry);
        m_recovery->offerCopyLeftBehind();

        QCOMPARE(m_prompts->messages.size(), 1);
        const ui::Message &asked = m_prompts->messages.first();
        QCOMPARE(asked.title, QStringLiteral("QH"));
        QCOMPARE(asked.text, QString::fromUtf8("前回 Vorendel が終了したとき、保存されていない日記が残っていました。\r\n\r\n"
                                               "2005年1月5日\r\n書きかけ\r\n\r\n"
                                               "再試行を押すと、この日記を書きかけの状態に戻します（次に日付を選んだときや"
                                               "終了するときに保存されます）。キャンセルを押すと、この書きかけを破棄します。"));
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.buttons, QMessageBox::Retry | QMessageBox::Cancel);
        QCOMPARE(asked.defaultButton, QMessageBox::Retry);

        QCOMPARE(window()->editor().CurrentDate(), January5th);
        QCOMPARE(child<QCalendarWidget>("mvDate")->selectedDate(), January5th);
        QCOMPARE(title()->text(), QString::fromUtf8("書きかけ"));
        // The copy's final line break comes back, unlike that of an entry file, where reading
        // drops one. The text was cut off in the middle of typing and has to return exactly as it
        // stood.
        QCOMPARE(body()->toPlainText(), QString::fromUtf8("途中まで\n"));
        QVERIFY(title()->isEnabled());
        QVERIFY(child<QPushButton>("btnDelete")->isEnabled());
        QVERIFY(window()->editor().EntryChanged());
        // Restoring touches the fields alone; the entry file keeps the old text until the next
        // save point, here the closing of the window.
        QCOMPARE(entryBytes(January5th), QByteArray("T\r\nold"));

        QVERIFY(window()->close());
        QCOMPARE(entryBytes(January5th), cp932("書きかけ\r\n途中まで\r\n"));
        QVERIFY(!fs::exists(copyFile()));
    }

    void cancelDiscardsTheCopyLeftBehind()
    {
        writeEntry(January5th, "T\r\nold");
        writeFileBytes(copyFile(), "2005-01-05\r\nT\r\nlost\r\n");
        openWindow({1h, 1h});
        // Noted before the question, to show that discarding a copy dated January 5th does not
        // move the window to that day.
        const QDate shown = window()->editor().CurrentDate();
        m_prompts->answerMessage(QMessageBox::Cancel);
        m_recovery->offerCopyLeftBehind();
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(!fs::exists(copyFile()));
        QCOMPARE(window()->editor().CurrentDate(), shown);
        QVERIFY(!window()->editor().EntryChanged());
        QVERIFY(window()->close());
        QCOMPARE(entryBytes(January5th), QByteArray("T\r\nold"));
    }

    void aLongTitleIsCutInTheBoxOnly()
    {
        const QString title = QString(70, QLatin1Char('x'));
        writeFileBytes(copyFile(), "2005-01-05\r\n" + title.toLatin1() + "\r\n");
        openWindow({1h, 1h});
        m_prompts->answerMessage(QMessageBox::Retry);
        m_recovery->offerCopyLeftBehind();
        // Of the 70 characters the box shows 60 and an ellipsis. The copy holds a title and no
        // body, which is enough to be offered.
        QVERIFY(m_prompts->messages.first().text.contains(QString(60, QLatin1Char('x')) + QString::fromUtf8("…\r\n")));
        // The local variable hides the method of the same name, hence this->.
        QCOMPARE(this->title()->text(), title);
    }

    void theBoxShowsATitleAsThePageShowsItAndRestoresItAsStored()
    {
        writeFileBytes(copyFile(), cp932("2005-01-05\r\n%M月%D日(%W)の日記\r\n途中\r\n"));
        openWindow({1h, 1h});
        m_prompts->answerMessage(QMessageBox::Retry);
        m_recovery->offerCopyLeftBehind();
        // January 5th 2005 is a Wednesday, so the three codes show as 1, 5 and that weekday. The
        // title field must get the codes back unchanged, or the next save would fix the expanded
        // text in the entry.
        QVERIFY(m_prompts->messages.first().text.contains(
            QString::fromUtf8("\r\n2005年1月5日\r\n1月5日(水曜日)の日記\r\n\r\n")));
        QCOMPARE(title()->text(), QString::fromUtf8("%M月%D日(%W)の日記"));
    }

    void aDeleteAnsweredYesDropsTheCopyWithTheEdits()
    {
        writeEntry(January5th, "T\r\nbody");
        openWindow({10ms, 1h});
        clickDay(January5th);
        body()->setFocus();
        QTest::keyClicks(body(), QStringLiteral("x"));
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(copyFile()), CopyTimeoutMs);
        // Yes confirms the delete. The unsaved "x" goes with the entry, so a copy left now would
        // offer deleted text at the next start.
        m_prompts->answerMessage(QMessageBox::Yes);
        QTest::mouseClick(child<QPushButton>("btnDelete"), Qt::LeftButton);
        QVERIFY(!fs::exists(copyFile()));
        QVERIFY(!fs::exists(diary::EntryPath(m_set->setFolder(), January5th)));
    }

    void cancelAtAFailedSaveOnClosingDropsTheCopy()
    {
        openWindow({10ms, 1h});
        clickDay(January5th);
        QTest::mouseClick(child<QPushButton>("btnCreate"), Qt::LeftButton);
        body()->setFocus();
        QTest::keyClicks(body(), QStringLiteral("x"));
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(copyFile()), CopyTimeoutMs);
        // A regular file where the month folder belongs makes the save on closing fail. It is put
        // there after the copy has appeared, while the new entry has no folder on disk yet.
        writeFileBytes(diary::monthFolderPath(m_set->setFolder(), January5th), "blocker");
        // Answers the message about the failed save: the window closes without saving, and the
        // edits are given up along with their copy.
        m_prompts->answerMessage(QMessageBox::Cancel);
        QVERIFY(window()->close());
        QVERIFY(!fs::exists(copyFile()));
    }

private:
    // Has to run before the other helpers, which look into the window made here. QVERIFY returns
    // from this function alone, so after a failure the calling test still goes on.
    void openWindow(diary::EntryRecovery::Timing timing)
    {
        diary::frmMain &window = m_main->make();
        m_recovery = new diary::EntryRecovery(window.editor(), *m_prompts, window, timing);
        QVERIFY(m_main->show());
    }
    diary::frmMain *window() const { return m_main->window.data(); }
    template <typename T>
    T *child(const char *name) const
    {
        return m_main->child<T>(name);
    }
    QLineEdit *title() const { return child<QLineEdit>("txtTitle"); }
    QPlainTextEdit *body() const { return child<QPlainTextEdit>("txtDiary"); }
    // As a click on the day: the calendar reports it with the day.
    void clickDay(QDate date) const
    {
        auto *calendar = child<QCalendarWidget>("mvDate");
        // Qt sends clicked for the mouse, not for a selection made by code, so the signal is
        // emitted by hand, after the selection has moved to the day.
        calendar->setSelectedDate(date);
        emit calendar->clicked(date);
    }
    // One copy per set folder: the day it belongs to is in its first line, not in its name.
    fs::path copyFile() const { return *m_set / ".recovery.qhs"; }
    void writeEntry(QDate date, const QByteArray &bytes) const { m_set->writeEntry(date, bytes); }
    QByteArray entryBytes(QDate date) const { return m_set->entryBytes(date); }

    // Declared in the order in which they depend on each other, so that destruction, which runs
    // backwards, takes the window first as cleanup does.
    std::unique_ptr<tests::SetFixture> m_set;
    std::unique_ptr<tests::ScriptedPrompts> m_prompts;
    std::unique_ptr<tests::MainWindowFixture> m_main;
    // Set anew by each openWindow and not deleted in this class; use it after that call, within
    // the same test.
    diary::EntryRecovery *m_recovery = nullptr;
};

QTEST_MAIN(EntryRecoveryTest)
#include "EntryRecoveryTest.moc"
