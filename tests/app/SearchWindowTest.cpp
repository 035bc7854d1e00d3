// The search window as the person meets it: opened from the File menu of
// the wired main window, hits while typing, and a hit chosen shows its day.
#include "app/MainWindowWiring.h"

#include "diary/EntryFiles.h"
#include "diary/windows/frmMain.h"
#include "diary/windows/frmSearch.h"
#include "support/MemoryCredentialStore.h"
#include "support/ScriptedPrompts.h"
#include "support/SetFixture.h"
#include "support/WiredMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

using namespace vorendel;
using vorendel::diary::frmMain;
using vorendel::diary::frmSearch;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

const QDate April3rd(2004, 4, 3);
const QDate April21st(2004, 4, 21);
const QDate May2nd(2004, 5, 2);

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

}  // namespace

// init gives each test a fresh set with three entries and a wired main window; openSearch then has
// to succeed before the helpers that look into the search window are used. Searches and tag
// listings may end later than the key or the save that starts them, so the tests wait for
// searchEnded, tagsListed or a retried check before they compare.
class SearchWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void theMenuItemOpensOneSearchWindowBesideAUsableMainWindow();
    void typingShowsTheHitsNewestFirstWithDateTitleAndExcerpt();
    void typingOnReplacesTheHitsOfTheEarlierWords();
    void theLineUnderTheListCountsTheHitsOrSaysNoneWasFound();
    void aTitleIsShownWithItsPlaceholdersAsThePageShowsIt();
    void theShownEntryIsSearchedAsTyped();
    void enterOnAHitSavesTheShownEditsAndShowsThatDay();
    void doubleClickOnAHitShowsThatDay();
    void aSaveThatFailsKeepsTheShownDayAsACalendarClickDoes();
    void aTagFindsOnlyTheDaysThatCarryIt();
    void theTagListShowsTheSetsTagsWithTheirDaysMostFirst();
    void enterOrADoubleClickOnATagSearchesForIt();
    void theTagListFollowsEachSaveOfTheMainWindowKeepingTheChosenTag();

private:
    void writeEntry(QDate date, const char *utf8) const;
    frmSearch *openSearch();
    void type(const QString &text);
    QStringList hitTexts() const;
    // The widgets are found by object name at each call; those of the search window need m_search
    // set by openSearch first.
    QLineEdit *searchBox() const { return m_search->findChild<QLineEdit *>(QStringLiteral("txtSearch")); }
    QListWidget *hits() const { return m_search->findChild<QListWidget *>(QStringLiteral("lstHits")); }
    QLabel *hitCount() const { return m_search->findChild<QLabel *>(QStringLiteral("lblHits")); }
    QListWidget *tags() const { return m_search->findChild<QListWidget *>(QStringLiteral("lstTags")); }
    void writeTaggedEntries() const;
    QStringList tagTexts() const;
    QPlainTextEdit *body() const { return m_main->window->findChild<QPlainTextEdit *>(QStringLiteral("txtDiary")); }

    std::unique_ptr<tests::SetFixture> m_set;
    std::unique_ptr<tests::ScriptedPrompts> m_prompts;
    std::unique_ptr<tests::MemoryCredentialStore> m_store;
    std::unique_ptr<tests::MainWindowFixture> m_main;
    // Not owned: the search window is a child of the main window, and this pointer is stale once
    // that window has been closed and is gone.
    frmSearch *m_search = nullptr;
};

// The entries are on disk before the main window is made, and the window is wired before it is
// shown. The set, the prompts and the store come first because the main window is built and wired
// with them.
void SearchWindowTest::init()
{
    m_set = std::make_unique<tests::SetFixture>(QStringLiteral("set"));
    m_prompts = std::make_unique<tests::ScriptedPrompts>();
    m_store = std::make_unique<tests::MemoryCredentialStore>();
    writeEntry(April3rd, "川辺の散歩\r\n朝から晴れ。ｶﾞﾗｽ玉を拾った。\r\n");
    writeEntry(April21st, "雨の日\r\n家でガラス瓶を洗った。\r\n");
    writeEntry(May2nd, "連休\r\nGLASS と書いた札。\r\n");
    m_main = std::make_unique<tests::MainWindowFixture>(m_set->state, *m_prompts);
    m_main->wire(m_store.get());
    QVERIFY(m_main->show());
    // Today is no day of these entries: the window starts in the no-entry view.
    QCOMPARE(m_main->window->editor().view(), diary::EntryView::NoEntry);
}

void SearchWindowTest::cleanup()
{
    // The main window goes first, since it was built on the objects released after it; the search
    // window, its child, goes with it.
    m_main.reset();
    m_search = nullptr;
    m_store.reset();
    m_prompts.reset();
    m_set.reset();
}

void SearchWindowTest::writeEntry(QDate date, const char *utf8) const
{
    m_set->writeEntry(date, cp932(utf8));
}

// Null means that no window was made or that it never came up on the screen; m_search is set in
// the second case too. Called again with a window open, it hands back the same one.
frmSearch *SearchWindowTest::openSearch()
{
    m_main->window->findChild<QAction *>(QStringLiteral("mnuFileSearch"))->trigger();
    m_search = m_main->wiring->searchWindow();
    if (m_search && !QTest::qWaitForWindowExposed(m_search))
        return nullptr;
    return m_search;
}

// Types into the search box as the person does, and waits for the search to end.
void SearchWindowTest::type(const QString &text)
{
    // The spy stands before the first key, so a search that ends during the typing is counted. The
    // text goes in at the caret and is added to what the box holds; a test that wants other words
    // clears the box first.
    QSignalSpy ended(m_search, &frmSearch::searchEnded);
    // One key event a character, as an input method hands over Japanese.
    for (qsizetype at = 0; at < text.size(); ++at) {
        // A character outside the basic plane takes two units and must go in one event; the length
        // less one, together with the loop's step, then passes both.
        const qsizetype length = text.at(at).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, searchBox(), Qt::Key_unknown, text.mid(at, length), Qt::NoModifier);
        at += length - 1;
    }
    // The count is looked at first, since wait() only sees signals that come after it is called.
    QVERIFY(ended.count() > 0 || ended.wait(10000));
    // The last keystroke's search is the one that ended last.
    while (ended.wait(200)) {
    }
}

QStringList SearchWindowTest::hitTexts() const
{
    QStringList texts;
    for (int row = 0; row < hits()->count(); ++row)
        texts << hits()->item(row)->text();
    return texts;
}

void SearchWindowTest::theMenuItemOpensOneSearchWindowBesideAUsableMainWindow()
{
    QVERIFY(openSearch());
    QCOMPARE(m_search->windowTitle(), u8("検索"));
    QVERIFY(!m_search->isModal());
    QVERIFY(searchBox());
    QVERIFY(hits());
    QVERIFY(searchBox()->geometry().bottom() < hits()->geometry().top());
    QVERIFY(m_main->window->isEnabled());
    frmSearch *first = m_search;
    QVERIFY(openSearch());
    QCOMPARE(m_search, first);
    QCOMPARE(m_main->window->findChildren<frmSearch *>().size(), 1);
    // Closed, it goes; the menu item opens a new one.
    m_search->close();
    QTRY_VERIFY(!m_main->wiring->searchWindow());
    QVERIFY(openSearch());
}

void SearchWindowTest::typingShowsTheHitsNewestFirstWithDateTitleAndExcerpt()
{
    QVERIFY(openSearch());
    // Half-width katakana, with the voicing mark a character of its own, also has to find the
    // full-width ガラス of April 21st.
    type(u8("ｶﾞﾗｽ"));
    QCOMPARE(hitTexts(), (QStringList{u8("2004年4月21日　雨の日\n家でガラス瓶を洗った。"),
                                      u8("2004年4月3日　川辺の散歩\n朝から晴れ。ｶﾞﾗｽ玉を拾った。")}));
    QCOMPARE(hits()->currentRow(), 0);
}

void SearchWindowTest::typingOnReplacesTheHitsOfTheEarlierWords()
{
    QVERIFY(openSearch());
    // Full-width small letters find the plain capitals GLASS: width and case do not count.
    type(u8("ｇｌａｓｓ"));
    QCOMPARE(hitTexts(), (QStringList{u8("2004年5月2日　連休\nGLASS と書いた札。")}));
    searchBox()->clear();
    QTRY_COMPARE(hits()->count(), 0);
    // Both words are needed, yet they may stand apart: 雨 is in the title and 洗 in the body.
    type(u8("雨 洗"));
    QCOMPARE(hitTexts(), (QStringList{u8("2004年4月21日　雨の日\n家でガラス瓶を洗った。")}));
    // The box now holds three words, as the full-width space parts them too; the third is in no
    // entry, so no hit is left.
    type(u8("\u3000無い"));
    QCOMPARE(hits()->count(), 0);
}

void SearchWindowTest::theLineUnderTheListCountsTheHitsOrSaysNoneWasFound()
{
    QVERIFY(openSearch());
    QVERIFY(hitCount()->isVisible());
    QVERIFY(hits()->geometry().bottom() < hitCount()->geometry().top());
    QCOMPARE(hitCount()->text(), QString());
    type(u8("ｶﾞﾗｽ"));
    QCOMPARE(hitCount()->text(), u8("2 件"));
    // Each type() adds to the box: ｶﾞﾗｽ alone is in two entries, ｶﾞﾗｽ玉 in one, and with 無い added
    // in none.
    type(u8("玉"));
    QCOMPARE(hitCount()->text(), u8("1 件"));
    type(u8("無い"));
    QCOMPARE(hits()->count(), 0);
    QCOMPARE(hitCount()->text(), u8("見つかりません"));
    // Nothing typed is no search: nothing to count, nothing missing.
    searchBox()->clear();
    QTRY_COMPARE(hitCount()->text(), QString());
    QVERIFY2(m_prompts->messages.isEmpty(), "no box stands in the way");
}

void SearchWindowTest::aTitleIsShownWithItsPlaceholdersAsThePageShowsIt()
{
    // April 6th 2004 was a Tuesday, so this title becomes 4月6日(火曜日)の日記. In the next one only %Y is
    // replaced: %T and the lone percent sign stay as typed.
    writeEntry(QDate(2004, 4, 6), "%M月%D日(%W)の日記\r\n川のガラス。\r\n");
    writeEntry(QDate(2004, 4, 10), "%Y年の%T と 100%\r\n窓ガラス。\r\n");
    QVERIFY(openSearch());
    type(u8("ガラス"));
    // The entry of April 3rd is also a hit, in fourth place, and is left out by mid().
    QCOMPARE(hitTexts().mid(0, 3), (QStringList{u8("2004年4月21日　雨の日\n家でガラス瓶を洗った。"),
                                                u8("2004年4月10日　2004年の%T と 100%\n窓ガラス。"),
                                                u8("2004年4月6日　4月6日(火曜日)の日記\n川のガラス。")}));
}

void SearchWindowTest::theShownEntryIsSearchedAsTyped()
{
    m_main->window->editor().SelectDate(April3rd);
    body()->moveCursor(QTextCursor::End);
    // 虹 is in no file, so a hit can come from the editor alone, and its excerpt has to show the
    // unsaved text.
    body()->insertPlainText(u8("夕方に虹。"));
    QVERIFY(m_main->window->editor().EntryChanged());
    QVERIFY(openSearch());
    type(u8("虹"));
    QCOMPARE(hitTexts(), (QStringList{u8("2004年4月3日　川辺の散歩\n朝から晴れ。ｶﾞﾗｽ玉を拾った。夕方に虹。")}));
    QVERIFY2(m_main->window->editor().EntryChanged(), "searching saves nothing");
}

void SearchWindowTest::enterOnAHitSavesTheShownEditsAndShowsThatDay()
{
    m_main->window->editor().SelectDate(May2nd);
    body()->moveCursor(QTextCursor::End);
    body()->insertPlainText(u8("追記"));
    QVERIFY(openSearch());
    type(u8("ガラス"));
    QCOMPARE(hits()->count(), 2);
    // Row 0 is April 21st and row 1 April 3rd; going down first shows that the chosen row counts,
    // not the newest.
    QTest::keyClick(hits(), Qt::Key_Down);
    QCOMPARE(hits()->currentRow(), 1);
    QTest::keyClick(hits(), Qt::Key_Return);
    QCOMPARE(m_main->window->editor().CurrentDate(), April3rd);
    QCOMPARE(m_main->window->findChild<QCalendarWidget *>(QStringLiteral("mvDate"))->selectedDate(), April3rd);
    QCOMPARE(body()->toPlainText(), u8("朝から晴れ。ｶﾞﾗｽ玉を拾った。"));
    // The file ended in a line break before, but the body is edited without it, so the saved file
    // ends with the added word.
    QCOMPARE(readFileBytes(m_set->entryFile(May2nd)), cp932("連休\r\nGLASS と書いた札。追記"));
    // The day found is in sight, the caret in its body, ready for typing on.
    QVERIFY(m_search->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), m_main->window);
    QCOMPARE(QApplication::focusWidget(), body());
    // Enter in the search box shows the hit the list stands on, the newest at first.
    QSignalSpy ended(m_search, &frmSearch::searchEnded);
    // Backspace leaves ガラ, which the same two entries hold. The new search puts the list back on
    // row 0, so Enter opens April 21st although row 1 was chosen before.
    QTest::keyClick(searchBox(), Qt::Key_Backspace);
    QVERIFY(ended.wait(10000));
    QCOMPARE(hits()->count(), 2);
    QTest::keyClick(searchBox(), Qt::Key_Return);
    QCOMPARE(m_main->window->editor().CurrentDate(), April21st);
    QVERIFY(m_search->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), m_main->window);
}

void SearchWindowTest::doubleClickOnAHitShowsThatDay()
{
    QVERIFY(openSearch());
    type(u8("glass"));
    QListWidgetItem *hit = hits()->item(0);
    // visualItemRect is in the viewport's coordinates, so the clicks go to the viewport and not to
    // the list. A real double click begins with a single one, which is sent first.
    const QPoint place = hits()->visualItemRect(hit).center();
    QTest::mouseClick(hits()->viewport(), Qt::LeftButton, {}, place);
    QTest::mouseDClick(hits()->viewport(), Qt::LeftButton, {}, place);
    QCOMPARE(m_main->window->editor().CurrentDate(), May2nd);
    QCOMPARE(m_main->window->editor().view(), diary::EntryView::Entry);
    QCOMPARE(body()->toPlainText(), u8("GLASS と書いた札。"));
    QTRY_COMPARE(QApplication::activeWindow(), m_main->window);
    QCOMPARE(QApplication::focusWidget(), body());
}

void SearchWindowTest::aSaveThatFailsKeepsTheShownDayAsACalendarClickDoes()
{
    m_main->window->editor().SelectDate(May2nd);
    body()->moveCursor(QTextCursor::End);
    body()->insertPlainText(u8("追記"));
    const fs::path shownFile = m_set->entryFile(May2nd);
    ::chmod(shownFile.c_str(), 0444);
    // The answer is queued before the save is tried, as the box comes up while Enter is being
    // handled.
    m_prompts->answerMessage(QMessageBox::Ok);
    QVERIFY(openSearch());
    type(u8("ガラス"));
    QTest::keyClick(hits(), Qt::Key_Return);
    QCOMPARE(m_prompts->messages.size(), 1);
    QCOMPARE(m_main->window->editor().CurrentDate(), May2nd);
    QVERIFY(m_main->window->editor().EntryChanged());
    QCOMPARE(body()->toPlainText(), u8("GLASS と書いた札。追記"));
    QVERIFY2(QApplication::focusWidget() != body(), "the search window keeps the focus: no day was opened");
    ::chmod(shownFile.c_str(), 0644);
}

// Beside the entries of init: tags, a word that is no tag, a longer tag.
void SearchWindowTest::writeTaggedEntries() const
{
    // Two days carry #旅行: this one and May 9th, where the full-width sign counts as well and the
    // comma 、 ends the tag. April 6th has the word without the sign, and April 7th the longer
    // #旅行記. On May 10th only #読書 is a tag: C# and &#12354; are not.
    writeEntry(QDate(2004, 4, 5), "京都\r\n清水寺へ。#旅行 #写真\r\n");
    writeEntry(QDate(2004, 4, 6), "計画\r\n旅行の計画を立てた。\r\n");
    writeEntry(QDate(2004, 4, 7), "記録\r\n#旅行記 を書いた。\r\n");
    writeEntry(QDate(2004, 5, 9), "奈良\r\n鹿と。＃旅行、＃写真\r\n");
    writeEntry(QDate(2004, 5, 10), "雑記\r\nC# と &#12354; と #読書\r\n");
}

QStringList SearchWindowTest::tagTexts() const
{
    QStringList texts;
    for (int row = 0; row < tags()->count(); ++row)
        texts << tags()->item(row)->text();
    return texts;
}

void SearchWindowTest::aTagFindsOnlyTheDaysThatCarryIt()
{
    writeTaggedEntries();
    QVERIFY(openSearch());
    type(u8("#旅行"));
    QCOMPARE(hitTexts(), (QStringList{u8("2004年5月9日　奈良\n鹿と。＃旅行、＃写真"),
                                      u8("2004年4月5日　京都\n清水寺へ。#旅行 #写真")}));
    QCOMPARE(hitCount()->text(), u8("2 件"));
    searchBox()->clear();
    QTRY_COMPARE(hits()->count(), 0);
    type(u8("＃旅行"));
    QCOMPARE(hits()->count(), 2);
    searchBox()->clear();
    QTRY_COMPARE(hits()->count(), 0);
    // The word alone still finds every day that mentions it.
    type(u8("旅行"));
    // These are April 5th, 6th and 7th and May 9th: without the sign, the word inside a longer tag
    // counts too.
    QCOMPARE(hits()->count(), 4);
    searchBox()->clear();
    QTRY_COMPARE(hits()->count(), 0);
    // Part of a tag is no tag, though two tags begin with it.
    type(u8("#旅"));
    QCOMPARE(hitCount()->text(), u8("見つかりません"));
}

void SearchWindowTest::theTagListShowsTheSetsTagsWithTheirDaysMostFirst()
{
    writeTaggedEntries();
    QVERIFY(openSearch());
    QVERIFY(tags());
    QCOMPARE(tags()->accessibleName(), u8("タグ"));
    QLabel *label = nullptr;
    for (QLabel *candidate : m_search->findChildren<QLabel *>())
        if (candidate->buddy() == tags())
            label = candidate;
    QVERIFY(label);
    QCOMPARE(label->text(), u8("タグ(&G)"));
    QVERIFY(hitCount()->geometry().bottom() < tags()->geometry().top());
    // The listing may end after the window is up, so the check is retried. Tags with equally many
    // days stand in ascending order of code points here: 写 before 旅, and 旅 before 読.
    QTRY_COMPARE(tagTexts(), (QStringList{u8("#写真 (2)"), u8("#旅行 (2)"), u8("#旅行記 (1)"), u8("#読書 (1)")}));
    // Alt+G goes to the list from the search box.
    searchBox()->setFocus();
    QTest::keyClick(m_search, Qt::Key_G, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), tags());
    // Listing the tags searches nothing.
    QCOMPARE(hits()->count(), 0);
    QCOMPARE(hitCount()->text(), QString());
}

void SearchWindowTest::enterOrADoubleClickOnATagSearchesForIt()
{
    writeTaggedEntries();
    QVERIFY(openSearch());
    QTRY_COMPARE(tags()->count(), 4);
    QSignalSpy ended(m_search, &frmSearch::searchEnded);
    tags()->setFocus();
    tags()->setCurrentRow(1);
    QTest::keyClick(tags(), Qt::Key_Return);
    // The row reads #旅行 (2), but only the tag goes into the box.
    QCOMPARE(searchBox()->text(), u8("#旅行"));
    QVERIFY(ended.count() > 0 || ended.wait(10000));
    QCOMPARE(hitTexts(), (QStringList{u8("2004年5月9日　奈良\n鹿と。＃旅行、＃写真"),
                                      u8("2004年4月5日　京都\n清水寺へ。#旅行 #写真")}));
    ended.clear();
    QListWidgetItem *tag = tags()->item(3);
    const QPoint place = tags()->visualItemRect(tag).center();
    QTest::mouseClick(tags()->viewport(), Qt::LeftButton, {}, place);
    QTest::mouseDClick(tags()->viewport(), Qt::LeftButton, {}, place);
    QCOMPARE(searchBox()->text(), u8("#読書"));
    QVERIFY(ended.count() > 0 || ended.wait(10000));
    QCOMPARE(hitTexts(), (QStringList{u8("2004年5月10日　雑記\nC# と &#12354; と #読書")}));
    QCOMPARE(QApplication::focusWidget(), searchBox());
}

void SearchWindowTest::theTagListFollowsEachSaveOfTheMainWindowKeepingTheChosenTag()
{
    writeTaggedEntries();
    QVERIFY(openSearch());
    QTRY_COMPARE(tags()->count(), 4);
    tags()->setCurrentRow(1);
    QCOMPARE(tags()->currentItem()->text(), u8("#旅行 (2)"));
    // Made after the first listing, so it holds only those that a save or a deletion brings.
    QSignalSpy listed(m_search, &frmSearch::tagsListed);
    // Typing alone lists nothing again; the save of the day left does.
    QVERIFY(m_main->window->editor().SelectDate(April3rd).ok());
    body()->moveCursor(QTextCursor::End);
    body()->insertPlainText(u8(" #散歩 #旅行"));
    QVERIFY(m_main->window->editor().SelectDate(April21st).ok());
    QCOMPARE(readFileBytes(m_set->entryFile(April3rd)),
             cp932("川辺の散歩\r\n朝から晴れ。ｶﾞﾗｽ玉を拾った。 #散歩 #旅行"));
    // wait() needs a signal still to come, so the listing has to end after SelectDate has
    // returned.
    QVERIFY(listed.wait(10000));
    QCOMPARE(tagTexts(),
             (QStringList{u8("#旅行 (3)"), u8("#写真 (2)"), u8("#散歩 (1)"), u8("#旅行記 (1)"), u8("#読書 (1)")}));
    // The choice follows the tag and not the row: #旅行 rose from row 1 to row 0 with its third day.
    QCOMPARE(tags()->currentItem()->text(), u8("#旅行 (3)"));
    QVERIFY(m_search->isVisible());
    // A chosen tag that is gone leaves the list standing on its first row.
    tags()->setCurrentRow(2);
    listed.clear();
    QVERIFY(m_main->window->editor().SelectDate(April3rd).ok());
    // Row 2 was #散歩, carried by April 3rd alone. The new body drops both tags of that day, so #散歩
    // disappears and #旅行 falls back from three days to two.
    body()->setPlainText(u8("朝から晴れ。"));
    QVERIFY(m_main->window->editor().SelectDate(April21st).ok());
    QVERIFY(listed.wait(10000));
    QCOMPARE(tagTexts(), (QStringList{u8("#写真 (2)"), u8("#旅行 (2)"), u8("#旅行記 (1)"), u8("#読書 (1)")}));
    QCOMPARE(tags()->currentRow(), 0);
    // A deleted day takes its tags away too.
    listed.clear();
    QVERIFY(m_main->window->editor().SelectDate(QDate(2004, 5, 10)).ok());
    // The question comes up inside trigger(), so its answer has to be ready beforehand.
    m_prompts->answerMessage(QMessageBox::Yes);
    m_main->window->findChild<QAction *>(QStringLiteral("mnuFileDelete"))->trigger();
    QVERIFY(!fs::exists(m_set->entryFile(QDate(2004, 5, 10))));
    QVERIFY(listed.wait(10000));
    // May 10th alone carried #読書; the other counts stay as they were.
    QCOMPARE(tagTexts(), (QStringList{u8("#写真 (2)"), u8("#旅行 (2)"), u8("#旅行記 (1)")}));
}

QTEST_MAIN(SearchWindowTest)
#include "SearchWindowTest.moc"
