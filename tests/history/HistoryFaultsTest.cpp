/*
 * Breaks a diary set's history in one way per test and checks that an entry saved meanwhile is
 * neither lost nor silently left out of the history. Most tests run in the same order: start a
 * history with one entry, cause the fault, save a second entry through saveDuringTheFault, undo
 * the fault, then let nextSaveCommitsEverythingThatWaited prove that the repository caught up. The
 * fixture's failures list and the history's pendingChanges carry the result between these steps.
 * An old lock that nobody holds is the exception: the save itself clears it and nothing waits.
 */
#include "history/HistoryFixture.h"

#include "support/UnreadableFiles.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <utime.h>

namespace vorendel::tests {
namespace fs = std::filesystem;

namespace {

const QDate April3(2004, 4, 3);
const QDate April4(2004, 4, 4);

class HistoryFaultsTest : public HistoryFixture {
protected:
    // A history with its first version and one entry, then a second entry
    // saved while the fault stands: saved all the same, the person told,
    // the change kept for later.
    void saveDuringTheFault()
    {
        // Emptied first, so that the single failure expected below comes from this save and not
        // from the start of the history.
        failures.clear();
        saveEntry(April4, cp932("四日") + "\r\n");
        EXPECT_EQ(set.entryBytes(April4), cp932("四日") + "\r\n");
        ASSERT_EQ(failures.size(), 1U);
        ASSERT_EQ(history->pendingChanges().size(), 1U);
        EXPECT_EQ(history->pendingChanges().front().path, entryPath(April4));
    }
    // Once the fault is gone, the next save point commits what waited too.
    void nextSaveCommitsEverythingThatWaited()
    {
        failures.clear();
        // Saves the other day on purpose: April4 is not written again, so it can reach HEAD only
        // from the pending changes.
        saveEntry(April3, cp932("三日、直した") + "\r\n");
        EXPECT_TRUE(failures.empty());
        EXPECT_TRUE(history->pendingChanges().empty());
        EXPECT_EQ(headFile(QStringLiteral("200404/4.qhs")), cp932("四日") + "\r\n");
        EXPECT_EQ(headFile(QStringLiteral("200404/3.qhs")), cp932("三日、直した") + "\r\n");
        // Newest first: the waiting change of the 4th was committed before the new one of the 3rd,
        // each as a version of its own. Exactly three lines also show that the failed attempt left
        // no version behind.
        EXPECT_EQ(messages(), QByteArray("2004年4月3日の日記を変更\n"
                                         "2004年4月4日の日記を変更\n"
                                         "日記の履歴を開始\n"));
    }
    // The entry is written before the history starts, so it belongs to the first version and gets
    // no message of its own.
    void startWithOneEntry()
    {
        set.writeEntry(April3, cp932("三日") + "\r\n");
        startHistory();
        ASSERT_TRUE(failures.empty());
    }
    // As a crash in an earlier run leaves it: older than this run.
    static void makeOld(const fs::path &path)
    {
        // Access and modification time, in seconds since 1970: 1000000000 falls in September 2001.
        const utimbuf times{1000000000, 1000000000};
        ::utime(path.c_str(), &times);
    }
};

}  // namespace

TEST_F(HistoryFaultsTest, aDamagedHeadLosesNothingAndIsToldWithItsPath)
{
    startWithOneEntry();
    const QByteArray head = readFileBytes(set / ".git" / "HEAD");
    writeFileBytes(set / ".git" / "HEAD", QByteArrayLiteral("garbage\n"));
    saveDuringTheFault();
    EXPECT_EQ(failures.front().problem, Problem::HistoryFailed);
    EXPECT_EQ(failures.front().path, set / ".git");
    EXPECT_FALSE(failures.front().peerText.isEmpty());
    // The damaged repository is not made anew over what it holds.
    EXPECT_EQ(readFileBytes(set / ".git" / "HEAD"), QByteArray("garbage\n"));
    writeFileBytes(set / ".git" / "HEAD", head);
    nextSaveCommitsEverythingThatWaited();
}

TEST_F(HistoryFaultsTest, missingObjectsLoseNothing)
{
    startWithOneEntry();
    // Trimmed because git ends its output with a newline, which would otherwise become part of the
    // file name below.
    const QString tree = QString::fromLatin1(
        git(set.setFolder(), {QStringLiteral("rev-parse"), QStringLiteral("HEAD^{tree}")}).trimmed());
    // A loose object lies in a folder named by the first two hex digits of its id, in a file named
    // by the rest: ab12... is objects/ab/12...
    const fs::path object = set / ".git" / "objects" / tree.left(2).toStdString() / tree.mid(2).toStdString();
    const QByteArray bytes = readFileBytes(object);
    fs::permissions(object, fs::perms::owner_write, fs::perm_options::add);
    fs::rename(object, set / "tree-object");
    saveDuringTheFault();
    EXPECT_EQ(failures.front().problem, Problem::HistoryFailed);
    fs::rename(set / "tree-object", object);
    nextSaveCommitsEverythingThatWaited();
}

TEST_F(HistoryFaultsTest, aLockLeftByAnEarlierRunIsRemoved)
{
    startWithOneEntry();
    for (const char *lock : {"HEAD.lock", "index.lock", "refs/heads/master.lock"}) {
        writeFileBytes(set / ".git" / lock, QByteArray());
        makeOld(set / ".git" / lock);
    }
    failures.clear();
    saveEntry(April4, cp932("四日") + "\r\n");
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(headFile(QStringLiteral("200404/4.qhs")), cp932("四日") + "\r\n");
    EXPECT_FALSE(fs::exists(set / ".git" / "HEAD.lock"));
    EXPECT_FALSE(fs::exists(set / ".git" / "index.lock"));
    EXPECT_FALSE(fs::exists(set / ".git" / "refs/heads/master.lock"));
    // Empty only if HEAD, the index and the files agree, so the index was brought up to date too.
    EXPECT_EQ(status(), QByteArray());
}

TEST_F(HistoryFaultsTest, aLockOfAnotherProgramAtWorkStaysAndTheChangeWaits)
{
    startWithOneEntry();
    // Not made old, unlike in the test before: its age alone tells that another program may be at
    // work.
    writeFileBytes(set / ".git" / "HEAD.lock", QByteArray());
    saveDuringTheFault();
    EXPECT_EQ(failures.front(), fileFailure(Problem::HistoryLocked, set / ".git" / "HEAD.lock"));
    EXPECT_TRUE(fs::exists(set / ".git" / "HEAD.lock"));
    fs::remove(set / ".git" / "HEAD.lock");
    nextSaveCommitsEverythingThatWaited();
}

TEST_F(HistoryFaultsTest, anOldLockThatAProcessHoldsOpenStays)
{
    startWithOneEntry();
    writeFileBytes(set / ".git" / "HEAD.lock", QByteArray());
    makeOld(set / ".git" / "HEAD.lock");
    // Old enough to be removed, so only the open handle can keep the lock in place.
    QFile held(QString::fromStdString((set / ".git" / "HEAD.lock").string()));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    saveDuringTheFault();
    EXPECT_EQ(failures.front().problem, Problem::HistoryLocked);
    // The lock file itself stays on disk; old and no longer held, it must be cleared by the next
    // save.
    held.close();
    nextSaveCommitsEverythingThatWaited();
}

TEST_F(HistoryFaultsTest, aFullDiskDuringTheCommitLosesNothing)
{
    startWithOneEntry();
    // The objects' folder on a small file system of its own, filled up:
    // the entry is written beside it, the commit's objects cannot be.
    const fs::path objects = set / ".git" / "objects";
    // Moved aside because a mount hides what its folder holds; the originals come back unchanged
    // at the end.
    fs::rename(objects, set / "objects-aside");
    fs::create_directory(objects);
    if (::mount("tmpfs", objects.c_str(), "tmpfs", 0, "size=64k") != 0) {
        fs::remove(objects);
        fs::rename(set / "objects-aside", objects);
        GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
    }
    // Whatever the test finds, the file system goes before the folder does.
    struct Unmount {
        fs::path folder;
        // Detaches even while a file is still open, as after a failed assertion. After the plain
        // umount below there is nothing left to detach, and the call's error is ignored.
        ~Unmount() { ::umount2(folder.c_str(), MNT_DETACH); }
    } unmount{objects};
    // The repository must stay readable, so that the commit fails for want of space and not for
    // missing objects.
    fs::copy(set / "objects-aside", objects, fs::copy_options::recursive);
    {
        // The inner block closes the filler before the umount, which would fail on a file system
        // with an open file.
        QFile filler(QString::fromStdString((objects / "filler").string()));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // Ends at the first short or failed write. 64k is 16 blocks of 4096 bytes, less what the
        // copied objects take.
        while (filler.write(block) == block.size()) {
        }
    }
    saveDuringTheFault();
    EXPECT_EQ(failures.front().problem, Problem::HistoryFailed);
    EXPECT_EQ(failures.front().systemError, ENOSPC);
    ASSERT_EQ(::umount(objects.c_str()), 0);
    // The folder is empty again once unmounted, so the rename can replace it.
    fs::rename(set / "objects-aside", objects);
    nextSaveCommitsEverythingThatWaited();
}

TEST_F(HistoryFaultsTest, aSetFolderThatCannotHoldARepositoryKeepsItsEntries)
{
    set.writeEntry(April3, cp932("三日") + "\r\n");
    // The month's folder must exist before the set folder loses its write permission; it keeps its
    // own, so the entry of the 4th can still be written.
    fs::create_directories(set / "200404");
    const OrdinaryFileAccess ordinary;  // before the history's thread is made: it has the same rights
    fs::permissions(set.setFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    startHistory();
    // The start already fails once and is told; the save after it must be told again.
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_EQ(failures.front().problem, Problem::HistoryFailed);
    saveDuringTheFault();
    EXPECT_FALSE(fs::exists(set / ".git"));
    fs::permissions(set.setFolder(), fs::perms::owner_all);
    failures.clear();
    // The repository is first made during this save, and both entries must be in its HEAD
    // afterwards.
    saveEntry(April3, cp932("三日、直した") + "\r\n");
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(history->pendingChanges().empty());
    EXPECT_EQ(headFile(QStringLiteral("200404/4.qhs")), cp932("四日") + "\r\n");
    EXPECT_EQ(headFile(QStringLiteral("200404/3.qhs")), cp932("三日、直した") + "\r\n");
}

}  // namespace vorendel::tests
