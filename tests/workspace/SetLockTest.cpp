#include "sets/SetLock.h"
#include "support/FailureText.h"

#include "sets/SetChanges.h"
#include "support/MemoryCredentialStore.h"
#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"
#include "workspace/SetOpening.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>

using namespace vorendel;
using namespace vorendel::workspace;
using vorendel::sets::SetLock;
using vorendel::tests::TempFolder;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// Upper bound for a helper process to answer; it answers at once.
constexpr int AnswerTimeoutMs = 30000;

// Another running copy, as far as the lock goes: a process of its own that
// holds the lock of a set folder until it is killed.
class OtherCopy {
public:
    enum class User { Same, Ordinary };
    explicit OtherCopy(const fs::path &setFolder, QStringList extra = {}, User user = User::Same)
    {
        QString program = QStringLiteral(VORENDEL_SET_LOCK_HOLDER);
        QStringList arguments = QStringList{QString::fromStdString(setFolder.string())} + extra;
        // Root writes into any folder; an ordinary user is what a folder's mode holds back.
        if (user == User::Ordinary && ::geteuid() == 0) {
            arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                    QStringLiteral("--clear-groups"), program} +
                        arguments;
            program = QStringLiteral("setpriv");
        }
        m_process.start(program, arguments);
    }
    ~OtherCopy()
    {
        m_process.kill();
        m_process.waitForFinished(AnswerTimeoutMs);
    }
    // The line it says first: "held", or "refused <code>".
    QString firstLine() { return nextLine(); }
    QString nextLine()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(AnswerTimeoutMs))
                return QStringLiteral("(no answer: %1)").arg(m_process.errorString());
        return QString::fromLatin1(m_process.readLine()).trimmed();
    }
    // As a crash or kill -9 ends it: no code of ours runs.
    void killHard()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
        m_process.waitForFinished(AnswerTimeoutMs);
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

class SetLockTest : public ::testing::Test {
protected:
    TempFolder program;
    fs::path set = program / "diary";
    void SetUp() override { fs::create_directory(set); }
};

TEST_F(SetLockTest, aSecondCopyIsRefusedWhileTheFirstHoldsTheLock)
{
    OtherCopy first(set);
    ASSERT_EQ(first.firstLine(), QStringLiteral("held"));

    Result<SetLock> here = SetLock::take(set);
    ASSERT_FALSE(here);
    EXPECT_EQ(here.failure(), fileFailure(Problem::SetInUse, set / ".vorendel.lock", EWOULDBLOCK));

    OtherCopy second(set);
    EXPECT_EQ(second.firstLine(), QStringLiteral("refused %1").arg(EWOULDBLOCK));
}

TEST_F(SetLockTest, theLockOfACopyKilledHardIsFreeAndItsFileDoesNotBlock)
{
    OtherCopy killed(set);
    ASSERT_EQ(killed.firstLine(), QStringLiteral("held"));
    killed.killHard();
    ASSERT_TRUE(fs::exists(set / ".vorendel.lock"));  // the stale file stays behind

    Result<SetLock> here = SetLock::take(set);
    ASSERT_TRUE(here) << vorendel::failureText(here.failure());
    OtherCopy later(set);
    EXPECT_EQ(later.firstLine(), QStringLiteral("refused %1").arg(EWOULDBLOCK));
}

TEST_F(SetLockTest, aProgramStartedByTheHolderDoesNotKeepTheLockPastIt)
{
    OtherCopy holder(set, {QStringLiteral("--start-child")});
    ASSERT_EQ(holder.firstLine(), QStringLiteral("held"));
    const QString childLine = holder.nextLine();
    ASSERT_TRUE(childLine.startsWith(QStringLiteral("child "))) << childLine.toStdString();
    const pid_t child = static_cast<pid_t>(childLine.mid(6).toInt());
    holder.killHard();

    ASSERT_EQ(::kill(child, 0), 0) << "the child should still run";
    Result<SetLock> here = SetLock::take(set);
    ::kill(child, SIGKILL);
    EXPECT_TRUE(here) << vorendel::failureText(here.failure());
}

TEST_F(SetLockTest, releasingRemovesTheLockFileAndFreesTheSet)
{
    {
        Result<SetLock> first = SetLock::take(set);
        ASSERT_TRUE(first);
        EXPECT_TRUE(fs::exists(set / ".vorendel.lock"));
        // A second lock of the same folder is refused even within one process.
        EXPECT_EQ(SetLock::take(set).problem(), Problem::SetInUse);
        SetLock moved = std::move(first).value();
        EXPECT_TRUE(moved.held());
    }
    EXPECT_FALSE(fs::exists(set / ".vorendel.lock"));
    OtherCopy next(set);
    EXPECT_EQ(next.firstLine(), QStringLiteral("held"));
}

TEST_F(SetLockTest, aFolderThatCannotBeWrittenIsLockedThroughAFileLeftThere)
{
    writeFileBytes(set / ".vorendel.lock", {});
    ::chmod(program.path().c_str(), 0755);
    ::chmod(set.c_str(), 0555);
    OtherCopy reader(set, {}, OtherCopy::User::Ordinary);
    const QString readerSays = reader.firstLine();
    ::chmod(set.c_str(), 0755);
    ASSERT_EQ(readerSays, QStringLiteral("held"));
    EXPECT_EQ(SetLock::take(set).problem(), Problem::SetInUse);
}

TEST_F(SetLockTest, aSetWithAStaleLockFileIsDeletedWhole)
{
    OtherCopy killed(set);
    ASSERT_EQ(killed.firstLine(), QStringLiteral("held"));
    killed.killHard();
    writeFileBytes(set / "QH.cfg", "x\r\n");
    ASSERT_TRUE(fs::exists(set / ".vorendel.lock"));

    vorendel::tests::MemoryCredentialStore store;
    const sets::SetChange deleted = sets::deleteSet(program.path(), QStringLiteral("diary"), store);
    EXPECT_TRUE(deleted.folder) << vorendel::failureText(deleted.folder.failure());
    EXPECT_FALSE(fs::exists(set));
}

TEST_F(SetLockTest, openingASetThatAnotherCopyHasOpenTouchesNothingThere)
{
    writeFileBytes(set / "QH.cfg", "unreadable by the rules\r\n");
    OtherCopy first(set);
    ASSERT_EQ(first.firstLine(), QStringLiteral("held"));
    const std::set<std::string> before = vorendel::tests::everythingIn(set);

    SetLock lock;
    Result<OpenedSet> opened = openSetForThisCopy(program.path(), QStringLiteral("diary"), lock);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.problem(), Problem::SetInUse);
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(vorendel::tests::everythingIn(set), before);
}

TEST_F(SetLockTest, openingASetHoldsItsLockWhetherItsFolderWasThereOrIsNew)
{
    for (const QString &name : {QStringLiteral("diary"), QStringLiteral("new")}) {
        SetLock lock;
        Result<OpenedSet> opened = openSetForThisCopy(program.path(), name, lock);
        ASSERT_TRUE(opened) << vorendel::failureText(opened.failure());
        EXPECT_TRUE(lock.held());
        OtherCopy other(program / name.toStdString());
        EXPECT_EQ(other.firstLine(), QStringLiteral("refused %1").arg(EWOULDBLOCK)) << name.toStdString();
    }
}

}  // namespace

// Renaming or deleting a set from the set list while another copy has it
// open: refused, and nothing in the folder or the keyring changes. Once that
// copy has ended, the change goes through and leaves no lock file behind.
enum class Change { Rename, Delete };

class SetChangeWhileOpen : public SetLockTest, public ::testing::WithParamInterface<Change> {
protected:
    sets::SetChange change(vorendel::tests::MemoryCredentialStore &store) const
    {
        return GetParam() == Change::Rename
                   ? sets::renameSet(program.path(), QStringLiteral("diary"), QStringLiteral("renamed"), store)
                   : sets::deleteSet(program.path(), QStringLiteral("diary"), store);
    }
};

TEST_P(SetChangeWhileOpen, isRefusedUntilTheOtherCopyEnds)
{
    writeFileBytes(set / "QH.cfg", "x\r\n");
    vorendel::tests::MemoryCredentialStore store;
    const QString key = credentials::setPasswordKey(set);
    ASSERT_TRUE(store.write(key, QStringLiteral("secret")));
    auto other = std::make_unique<OtherCopy>(set);
    ASSERT_EQ(other->firstLine(), QStringLiteral("held"));
    const std::set<std::string> before = vorendel::tests::everythingIn(set);

    const sets::SetChange refused = change(store);

    ASSERT_FALSE(refused.folder);
    EXPECT_EQ(refused.folder.problem(), Problem::SetInUse);
    EXPECT_EQ(vorendel::tests::everythingIn(set), before);
    EXPECT_FALSE(fs::exists(program / "renamed"));
    EXPECT_EQ(store.read(key).value(), std::optional<QString>(QStringLiteral("secret")));

    other.reset();
    const sets::SetChange done = change(store);

    EXPECT_TRUE(done.folder) << vorendel::failureText(done.folder.failure());
    EXPECT_FALSE(fs::exists(set));
    if (GetParam() == Change::Rename) {
        EXPECT_EQ(vorendel::tests::readFileBytes(program / "renamed" / "QH.cfg"), QByteArray("x\r\n"));
        EXPECT_FALSE(fs::exists(program / "renamed" / sets::SetLockFileName));
    }
}

INSTANTIATE_TEST_SUITE_P(SetList, SetChangeWhileOpen, ::testing::Values(Change::Rename, Change::Delete),
                         [](const auto &info) { return info.param == Change::Rename ? "rename" : "delete"; });

namespace {

// A FIFO, a socket or a device that the person put where the lock goes is
// not taken for the lock: the set is not opened, and the thing is neither
// waited on nor removed.
class NonRegularLock : public ::testing::TestWithParam<vorendel::tests::UnreadableFile> {};

TEST_P(NonRegularLock, isRefusedWithTheReasonAndLeftInPlace)
{
    TempFolder program;
    const fs::path set = program / "diary";
    fs::create_directory(set);
    const fs::path lock = set / sets::SetLockFileName;
    GetParam().make(lock, {});

    {
        const Result<SetLock> taken = SetLock::take(set);
        // The lock is never taken through a link: the system refuses that one itself.
        const bool link = fs::is_symlink(fs::symlink_status(lock));
        EXPECT_EQ(taken.failure(), link ? vorendel::systemFailure(lock, ELOOP) : GetParam().failureAt(lock));
    }  // a lock taken by mistake would let go here, and remove its file
    EXPECT_TRUE(GetParam().isAsMade(lock, {}));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, NonRegularLock, ::testing::ValuesIn(vorendel::tests::everyNonRegularFile()),
                         vorendel::tests::UnreadableFileName());

}  // namespace
