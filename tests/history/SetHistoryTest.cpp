/*
 * Writes files into a diary set, reports each save to a SetHistory and then compares what git
 * reads from the repository with the bytes that were written. A save takes two steps in a fixed
 * order: the file is written first, then recordSave() names its kind, day and path. Commits run in
 * the background, so a test waits for them, or destroys the history, before it looks. Some tests
 * leave out recordSave() or let an EntryEditor make the calls, to show what the history finds out
 * by itself. The subjects of the log are compared newest first.
 */
#include "history/HistoryFixture.h"

#include "diary/EntryEditor.h"
#include "sets/SetFolders.h"
#include "settings/FormatSettings.h"
#include "support/UnreadableFiles.h"

#include <gtest/gtest.h>

namespace vorendel::tests {
namespace fs = std::filesystem;
using Kind = text::SavedChange::Kind;

namespace {

// The files of these days are 200404/3.qhs and 200404/4.qhs: year and month name the folder, and
// the day has no leading zero.
const QDate April3(2004, 4, 3);
const QDate April4(2004, 4, 4);

// Shift_JIS with CR LF, and a lone LF and a lone CR that no conversion may touch.
QByteArray entryBytes(const char *title, const char *body)
{
    // After title and body come "line" ended by LF, "lone" ended by CR and "end" ended by CR LF.
    // Turning line ends in either direction would change at least one of them, so comparing the
    // bytes exposes it.
    return cp932(title) + "\r\n" + cp932(body) + "\r\nline\nlone\rend\r\n";
}

using SetHistoryTest = HistoryFixture;

}  // namespace

TEST_F(SetHistoryTest, anExistingSetBecomesOneFirstVersionWithEveryFileByteForByte)
{
    const QByteArray entry = entryBytes("四月三日", "本文です");
    set.writeEntry(April3, entry);
    set.writeFile("QH.cfg", cp932("[Header]\r\n<html>\r\n"));
    // Settings files present before the start belong to the first version along with the entries.
    set.writeFile("FTP.cfg", QByteArrayLiteral("0\r\nftp://example.org\r\n"));

    startHistory();

    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(fs::is_directory(set / ".git"));
    EXPECT_EQ(messages(), QByteArray("日記の履歴を開始\n"));
    EXPECT_EQ(headFile(QStringLiteral("200404/3.qhs")), entry);
    EXPECT_EQ(headFile(QStringLiteral("QH.cfg")), set.fileBytes("QH.cfg"));
    EXPECT_EQ(headFile(QStringLiteral("FTP.cfg")), set.fileBytes("FTP.cfg"));
    // This attribute stops git from converting line ends for every path in the set, whatever the
    // configuration of the person's home says.
    EXPECT_EQ(set.fileBytes(".gitattributes"), QByteArray("* -text\n"));
    EXPECT_EQ(
        git(set.setFolder(), {QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("core.autocrlf")}),
        QByteArray("false\n"));
    // The home's core.autocrlf=true finds nothing to convert, and the index is in step.
    EXPECT_EQ(status(), QByteArray());
}

// Goes through the kinds of save one after another, each with a real change to its file, since a
// save without one makes no version.
TEST_F(SetHistoryTest, eachSavePointIsAVersionWithItsWords)
{
    startHistory();
    const QByteArray first = entryBytes("一", "最初");
    const QByteArray second = entryBytes("二", "直した");
    saveEntry(April3, first);
    saveEntry(April3, second);
    deleteEntry(April3);
    // The file is back in the folder before the call, which carries only a kind, a day and a path
    // and none of the content.
    set.writeEntry(April3, first);
    history->recordSave({Kind::EntryRestored, April3, entryPath(April3)});
    set.writeFile("QH.cfg", QByteArrayLiteral("[Header]\r\n"));
    // Settings belong to no day, so the date stays empty and the words of the commit name none.
    history->recordSave({Kind::FormatSettings, {}, "QH.cfg"});
    set.writeFile("FTP.cfg", QByteArrayLiteral("1\r\n"));
    history->recordSave({Kind::FtpSettings, {}, "FTP.cfg"});
    history->waitForBackground();

    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(messages(), QByteArray("FTP設定を変更\n"
                                     "HTML書式設定を変更\n"
                                     "2004年4月3日の日記を復元\n"
                                     "2004年4月3日の日記を削除\n"
                                     "2004年4月3日の日記を変更\n"
                                     "2004年4月3日の日記を変更\n"
                                     "日記の履歴を開始\n"));
    // Counting back from HEAD: 0 is the FTP settings, 1 the HTML settings, 2 the restore, 3 the
    // deletion and 4 the second save.
    EXPECT_EQ(
        git(set.setFolder(), {QStringLiteral("cat-file"), QStringLiteral("-p"), QStringLiteral("HEAD~4:200404/3.qhs")}),
        second);
    // With -e git only tests whether the object exists, and 128 is its exit code for a path the
    // commit does not have. The deletion really took the file out of the tree.
    EXPECT_EQ(runGit(set.setFolder(),
                     {QStringLiteral("cat-file"), QStringLiteral("-e"), QStringLiteral("HEAD~3:200404/3.qhs")})
                  .exitCode,
              128);
    EXPECT_EQ(headFile(QStringLiteral("200404/3.qhs")), first);
    EXPECT_EQ(headFile(QStringLiteral("FTP.cfg")), QByteArray("1\r\n"));
    EXPECT_EQ(status(), QByteArray());
    // With --strict git checks the form of the stored objects too, and prints nothing when it has
    // no complaint.
    EXPECT_EQ(git(set.setFolder(), {QStringLiteral("fsck"), QStringLiteral("--strict")}), QByteArray());
}

TEST_F(SetHistoryTest, aSaveThatChangesNothingMakesNoVersion)
{
    startHistory();
    saveEntry(April3, entryBytes("一", "同じ"));
    // The same bytes again: the log keeps a single 変更 for both saves.
    saveEntry(April3, entryBytes("一", "同じ"));
    EXPECT_EQ(messages(), QByteArray("2004年4月3日の日記を変更\n日記の履歴を開始\n"));
}

TEST_F(SetHistoryTest, authorIsGitsOwnUserOrElseTheProgram)
{
    startHistory();
    saveEntry(April3, entryBytes("一", "名前なし"));
    // The name is added while the history is already running, so the next commit has to look the
    // user up afresh. The file is replaced as a whole, which is why autocrlf is set again here.
    writeFileBytes(home() / ".gitconfig",
                   QByteArrayLiteral("[core]\n\tautocrlf = true\n[user]\n\tname = Taro\n\temail = taro@example.org\n"));
    saveEntry(April4, entryBytes("二", "名前あり"));
    // Newest first: the save of the 4th carries the new user, while the save of the 3rd and the
    // first version carry the program's name. Author and committer are the same in each.
    EXPECT_EQ(git(set.setFolder(), {QStringLiteral("log"), QStringLiteral("--format=%an <%ae> %cn <%ce>")}),
              QByteArray("Taro <taro@example.org> Taro <taro@example.org>\n"
                         "Vorendel <vorendel@localhost> Vorendel <vorendel@localhost>\n"
                         "Vorendel <vorendel@localhost> Vorendel <vorendel@localhost>\n"));
}

TEST_F(SetHistoryTest, nothingButTheDiaryIsTracked)
{
    set.writeEntry(April3, entryBytes("一", "日記"));
    set.writeFile("QH.cfg", QByteArrayLiteral("[Header]\r\n"));
    set.writeFile(".vorendel-pins", QByteArrayLiteral("example.org sha256//abc\r\n"));
    // What is not the diary: the lock, the recovery copy, a page, the upload
    // record, a save's temporary file, a preview's leftovers, stray files.
    set.writeFile(".vorendel.lock", QByteArrayLiteral("1234\n"));
    set.writeFile(".recovery.qhs", QByteArrayLiteral("20040403\r\n"));
    set.writeFile("200404.html", QByteArrayLiteral("<html>"));
    set.writeFile(".vorendel-uploaded", QByteArrayLiteral("200404.html 00\r\n"));
    writeFileBytes(set / "200404" / ".vorendel-save-0123456789abcdef.tmp", QByteArrayLiteral("half"));
    // Days are written without a leading zero, so 03.qhs is no entry although 3.qhs is. 32.qhs
    // below has the right form but lies outside the days of a month.
    writeFileBytes(set / "200404" / "03.qhs", QByteArrayLiteral("not a day's name"));
    writeFileBytes(set / "200404" / "32.qhs", QByteArrayLiteral("no such day"));
    fs::create_directory(set / "pictures");
    writeFileBytes(set / "pictures" / "a.png", QByteArrayLiteral("png"));

    startHistory();
    saveEntry(April4, entryBytes("二", "日記"));

    // The test wrote neither .gitattributes nor .gitignore; the history adds and tracks both.
    EXPECT_EQ(git(set.setFolder(), {QStringLiteral("ls-files")}),
              QByteArray(".gitattributes\n.gitignore\n.vorendel-pins\n200404/3.qhs\n200404/4.qhs\nQH.cfg\n"));
    EXPECT_EQ(git(set.setFolder(), {QStringLiteral("status"), QStringLiteral("--porcelain"),
                                    QStringLiteral("--ignored"), QStringLiteral("--untracked-files=all")}),
              QByteArray("!! .recovery.qhs\n"
                         "!! .vorendel-uploaded\n"
                         "!! .vorendel.lock\n"
                         "!! 200404.html\n"
                         "!! 200404/.vorendel-save-0123456789abcdef.tmp\n"
                         "!! 200404/03.qhs\n"
                         "!! 200404/32.qhs\n"
                         "!! pictures/a.png\n"));
}

// A picture copied in for a day is a version of its own, byte for byte;
// the page's scaled copy can always be made again and stays out.
TEST_F(SetHistoryTest, aPictureOfTheDayIsAVersionAndItsPageCopyStaysOut)
{
    set.writeEntry(April3, entryBytes("一", "日記"));
    startHistory();
    // The 311 bytes mix CR LF, single LF and 300 zero bytes, so both a conversion of line ends and
    // a copy that stops at a zero would show.
    const QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300, '\0') + "\r\n\n";
    writeFileBytes(set / "200404" / "3-1.png", picture);
    writeFileBytes(set / "200404" / "3-1.page.jpg", QByteArrayLiteral("\xff\xd8 scaled"));
    writeFileBytes(set / "200404" / "summer.png", QByteArrayLiteral("not a picture's name"));
    // Only the picture is reported. The scaled copy and summer.png lie in the same folder and must
    // not come along.
    history->recordSave({Kind::PictureAdded, April3, "200404/3-1.png"});
    history->waitForBackground();

    EXPECT_EQ(messages(), QByteArray("2004年4月3日の画像を追加\n日記の履歴を開始\n"));
    EXPECT_EQ(git(set.setFolder(), {QStringLiteral("cat-file"), QStringLiteral("-p"), QStringLiteral("HEAD:200404/3-1.png")}),
              picture);
    EXPECT_EQ(git(set.setFolder(), {QStringLiteral("status"), QStringLiteral("--porcelain"),
                                    QStringLiteral("--ignored"), QStringLiteral("--untracked-files=all")}),
              QByteArray("!! 200404/3-1.page.jpg\n!! 200404/summer.png\n"));
}

// The サイト設定 (the site's address and its index templates) are the set's
// own like QH.cfg: kept in the history, a version each time they are saved.
TEST_F(SetHistoryTest, theSiteSettingsAreAVersionOfTheirOwn)
{
    set.writeEntry(April3, entryBytes("一", "日記"));
    startHistory();
    const QByteArray site = cp932("SiteURL = https://example.jp/diary/\r\nSiteTitle = 散歩日記\r\n");
    set.writeFile("Site.cfg", site);
    // Site.cfg did not exist when the history started, so this save has to add it, not just update
    // it.
    history->recordSave({Kind::SiteSettings, {}, "Site.cfg"});
    history->waitForBackground();

    EXPECT_EQ(messages(), QByteArray("サイト設定を変更\n日記の履歴を開始\n"));
    EXPECT_EQ(git(set.setFolder(), {QStringLiteral("cat-file"), QStringLiteral("-p"), QStringLiteral("HEAD:Site.cfg")}),
              site);
    EXPECT_EQ(git(set.setFolder(), {QStringLiteral("status"), QStringLiteral("--porcelain")}), QByteArray());
}

TEST_F(SetHistoryTest, savesWhileTheFirstCommitRunsAreCommittedAfterIt)
{
    // Enough entries that the first commit is still running when start() returns.
    for (int day = 1; day <= 28; ++day)
        for (int month = 1; month <= 12; ++month)
            set.writeEntry(QDate(2000, month, day), entryBytes("題", "本文"));
    history =
        std::make_unique<history::SetHistory>(set.setFolder(), history::changeWords, history::firstVersionWords());
    // Connected before start(), so that a failure early in the first commit is collected as well.
    QObject::connect(history.get(), &history::SetHistory::recordFailed,
                     [this](const Failure &failure) { failures.push_back(failure); });
    history->start();
    // Holds only while the first commit is unfinished; without it the test would not cover a save
    // that has to wait.
    EXPECT_TRUE(history->stillOpening());
    set.writeEntry(April3, entryBytes("待つ間", "書いた"));
    // The save arrives during the first commit and has to be queued until that is done.
    history->recordSave({Kind::EntryWritten, April3, entryPath(April3)});
    history->waitForBackground();

    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(history->stillOpening());
    // An empty list means that the waiting save was taken over and not merely put off.
    EXPECT_TRUE(history->pendingChanges().empty());
    EXPECT_EQ(headFile(QStringLiteral("200404/3.qhs")), entryBytes("待つ間", "書いた"));
    // The last entry the loops wrote, as a sign that the first version reached the end of the set.
    EXPECT_EQ(headFile(QStringLiteral("200012/28.qhs")), entryBytes("題", "本文"));
    EXPECT_EQ(status(), QByteArray());
}

TEST_F(SetHistoryTest, aSaveAtClosingDuringTheFirstCommitIsCommittedBeforeTheHistoryGoes)
{
    for (int day = 1; day <= 28; ++day)
        for (int month = 1; month <= 12; ++month)
            set.writeEntry(QDate(2000, month, day), entryBytes("題", "本文"));
    history =
        std::make_unique<history::SetHistory>(set.setFolder(), history::changeWords, history::firstVersionWords());
    history->start();
    set.writeFile("QH.cfg", QByteArrayLiteral("[Header]\r\nclosing\r\n"));
    history->recordSave({Kind::FormatSettings, {}, "QH.cfg"});
    // A path that is not the diary's is never taken in.
    set.writeFile("200404.html", QByteArrayLiteral("<html>"));
    history->recordSave({Kind::EntryWritten, April3, "200404.html"});
    // Nothing waits before this. Destroying the history must itself finish the first commit and
    // then the queued save, or a change made at closing would be missing from HEAD.
    history.reset();

    EXPECT_EQ(headFile(QStringLiteral("QH.cfg")), QByteArray("[Header]\r\nclosing\r\n"));
    // Exit code 128 says HEAD has no such path, although it was reported under a kind that is
    // otherwise recorded.
    EXPECT_EQ(
        runGit(set.setFolder(), {QStringLiteral("cat-file"), QStringLiteral("-e"), QStringLiteral("HEAD:200404.html")})
            .exitCode,
        128);
}

TEST_F(SetHistoryTest, whatAnEarlierRunSavedAndDidNotCommitIsCommittedAtTheNextOpening)
{
    set.writeEntry(April4, entryBytes("四", "消える"));
    startHistory();
    history.reset();
    // Saved while the history could not take them, say, until the run ended.
    set.writeEntry(April3, entryBytes("三", "残っていた"));
    // One entry added, one removed and one settings file added, all without recordSave(). The next
    // start can learn of them only by comparing the folder with what was committed.
    fs::remove(set.entryFile(April4));
    set.writeFile("QH.cfg", QByteArrayLiteral("[Header]\r\n"));
    startHistory();

    EXPECT_TRUE(failures.empty());
    const QByteArray log = messages();
    // The log ends with its oldest line, so the history was continued and not begun again. The
    // order of the three later versions is left open; each must only be there.
    EXPECT_TRUE(log.endsWith("日記の履歴を開始\n"));
    EXPECT_TRUE(log.contains("2004年4月3日の日記を変更\n"));
    EXPECT_TRUE(log.contains("2004年4月4日の日記を削除\n"));
    EXPECT_TRUE(log.contains("HTML書式設定を変更\n"));
    EXPECT_EQ(headFile(QStringLiteral("200404/3.qhs")), entryBytes("三", "残っていた"));
    EXPECT_EQ(status(), QByteArray());
}

TEST_F(SetHistoryTest, theEntryEditorsSavePointsReachTheHistory)
{
    startHistory();
    settings::FormatSettings format;
    diary::EntryEditor editor(set.setFolder(), format);
    // The editor gets a plain pointer and does not own the history. As a local of the test it is
    // gone before the fixture's history.
    editor.setSaveRecorder(history.get());
    editor.open(April3);
    editor.Create();
    editor.editTitle(QStringLiteral("題"));
    // Creating the entry and typing its title make one version together, when the date is left.
    // The visit to the 4th creates nothing there and so leaves no version.
    editor.SelectDate(April4);
    editor.SelectDate(April3);
    // Read after the change of date has saved the entry, to have the exact bytes to give back once
    // it is deleted.
    const QByteArray saved = set.entryBytes(April3);
    editor.Delete();
    editor.restoreEntryFile(April3, saved);
    editor.editBody(QStringLiteral("閉じる前"));
    ASSERT_TRUE(editor.saveAtClosing());
    history->waitForBackground();

    EXPECT_EQ(messages(), QByteArray("2004年4月3日の日記を変更\n"
                                     "2004年4月3日の日記を復元\n"
                                     "2004年4月3日の日記を削除\n"
                                     "2004年4月3日の日記を変更\n"
                                     "日記の履歴を開始\n"));
    // HEAD is the save at closing and HEAD~1 the restore, which must hold the very bytes read
    // before the deletion.
    EXPECT_EQ(
        git(set.setFolder(), {QStringLiteral("cat-file"), QStringLiteral("-p"), QStringLiteral("HEAD~1:200404/3.qhs")}),
        saved);
    EXPECT_EQ(headFile(QStringLiteral("200404/3.qhs")), set.entryBytes(April3));
}

TEST_F(SetHistoryTest, aRestoreWritesTheVersionsBytesAndShowsThem)
{
    startHistory();
    settings::FormatSettings format;
    diary::EntryEditor editor(set.setFolder(), format);
    editor.setSaveRecorder(history.get());
    editor.open(April4);
    editor.Create();
    // Left unsaved on the 4th, so that the restore of another day meets an edit it could lose.
    editor.editTitle(QStringLiteral("四日の編集"));
    const QByteArray earlier = entryBytes("昔の題", "昔の本文");
    const diary::EntryOutcome outcome = editor.restoreEntryFile(April3, earlier);
    history->waitForBackground();

    ASSERT_TRUE(outcome.ok());
    // The bytes include a lone LF and a lone CR, so equality shows that they were written as given
    // and not taken through the editor's text.
    EXPECT_EQ(set.entryBytes(April3), earlier);
    // The editor moves from the 4th to the restored day and shows it as unchanged, so leaving it
    // again has nothing to save.
    EXPECT_EQ(editor.CurrentDate(), April3);
    EXPECT_EQ(editor.shownEntry().Title, QStringLiteral("昔の題"));
    EXPECT_FALSE(editor.EntryChanged());
    // The edits of the day shown before were saved first, as a date change saves them.
    EXPECT_EQ(messages(), QByteArray("2004年4月3日の日記を復元\n2004年4月4日の日記を変更\n日記の履歴を開始\n"));
}

TEST_F(SetHistoryTest, theTrustDecisionsGoAlongWithTheNextVersion)
{
    startHistory();
    // No recordSave() for this file: it has to be picked up by the commit of the entry saved next.
    set.writeFile(".vorendel-pins", QByteArrayLiteral("example.org sha256//abc\r\n"));
    saveEntry(April3, entryBytes("一", "信頼した"));
    EXPECT_EQ(headFile(QStringLiteral(".vorendel-pins")), QByteArray("example.org sha256//abc\r\n"));
    // The second round covers a file that is already tracked and changes, where the first covered
    // a new one.
    set.writeFile(".vorendel-pins", QByteArrayLiteral("example.org sha256//def\r\n"));
    saveEntry(April3, entryBytes("一", "また信頼した"));
    EXPECT_EQ(headFile(QStringLiteral(".vorendel-pins")), QByteArray("example.org sha256//def\r\n"));
    EXPECT_EQ(status(), QByteArray());
    EXPECT_EQ(git(set.setFolder(), {QStringLiteral("fsck"), QStringLiteral("--strict")}), QByteArray());
}

TEST_F(SetHistoryTest, aRenamedSetKeepsItsHistory)
{
    startHistory();
    saveEntry(April3, entryBytes("一", "改名前"));
    // The history was opened on the old path, so it is closed before the folder changes its name.
    history.reset();
    ASSERT_TRUE(sets::renameSetFolder(set.programFolder(), set.state.SetName, QStringLiteral("改名後")));
    const fs::path renamed = set.programFolder() / "改名後";
    EXPECT_EQ(git(renamed, {QStringLiteral("log"), QStringLiteral("--format=%s")}),
              QByteArray("2004年4月3日の日記を変更\n日記の履歴を開始\n"));
    // Nothing to report after the move: the index and the files still match under the new name.
    EXPECT_EQ(git(renamed, {QStringLiteral("status"), QStringLiteral("--porcelain")}), QByteArray());
}

TEST_F(SetHistoryTest, aDeletedSetTakesItsHistoryWithIt)
{
    startHistory();
    saveEntry(April3, entryBytes("一", "消す"));
    history.reset();
    // git's objects are read-only files; the person's rights suffice to remove them with the set.
    const OrdinaryFileAccess asAPerson;
    // The repository lies inside the set's folder, so removing the folder must remove .git as
    // well; the history was closed before that.
    ASSERT_TRUE(sets::deleteSetFolder(set.programFolder(), set.state.SetName));
    EXPECT_FALSE(fs::exists(set.setFolder()));
}

}  // namespace vorendel::tests
