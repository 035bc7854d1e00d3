#include "backup/SetBackup.h"

#include "backup/BackupSettings.h"
#include "support/FailureText.h"
#include "support/GitRepositories.h"
#include "support/LocalServers.h"
#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

// Backups of a set repository to a folder: a bare repository made there,
// every version sent, nothing forced over, the person told what stood in
// the way with both sides left as they were.
namespace vorendel::backup {
namespace {

namespace fs = std::filesystem;
using tests::bareCommitIds;
using tests::commitFiles;
using tests::commitIds;

const QDateTime Now = QDateTime(QDate(2024, 5, 1), QTime(10, 30), Qt::UTC);

class FolderBackup : public ::testing::Test {
protected:
    FolderBackup()
    {
        tests::makeSetRepository(set);
        commitFiles(set, {{"202404/1.qhs", tests::cp932("一日目\r\n本文\r\n")}}, QStringLiteral("2024/04/01"));
        commitFiles(set, {{"202404/2.qhs", tests::cp932("二日目\r\n")}}, QStringLiteral("2024/04/02"));
    }
    void setDestination(const fs::path &folder) const
    {
        const Result<Destination> destination = parseDestination(QString::fromStdString(folder.string()));
        ASSERT_TRUE(destination);
        ASSERT_TRUE(writeBackupSettings(set, destination.value(), DefaultBackupDays, Now));
    }
    Status backUp() const { return backUpSet(set, {}, Now); }

    tests::TempFolder work;
    fs::path set = work / "日記";
    fs::path destination = work / "stick" / "日記.git";
};

TEST_F(FolderBackup, theFirstBackupMakesABareRepositoryHoldingEveryVersion)
{
    fs::create_directory(work / "stick");
    setDestination(destination);

    ASSERT_TRUE(backUp()) << failureText(backUp().failure());

    EXPECT_EQ(tests::bareGit(destination, {QStringLiteral("rev-parse"), QStringLiteral("--is-bare-repository")}),
              "true\n");
    EXPECT_EQ(bareCommitIds(destination), commitIds(set));
    EXPECT_EQ(tests::bareGit(destination, {QStringLiteral("symbolic-ref"), QStringLiteral("HEAD")}), "refs/heads/main\n");
    EXPECT_EQ(tests::git(set, {QStringLiteral("remote"), QStringLiteral("-v")}),
              "backup\t" + QByteArray::fromStdString(destination.string()) + " (fetch)\nbackup\t" +
                  QByteArray::fromStdString(destination.string()) + " (push)\n");
    EXPECT_EQ(tests::git(set, {QStringLiteral("config"), QStringLiteral("vorendel.lastBackup")}),
              "2024-05-01T10:30:00Z\n");
    tests::bareGit(destination, {QStringLiteral("fsck"), QStringLiteral("--strict")});
}

TEST_F(FolderBackup, aSecondBackupAddsTheNewVersionsToThoseThere)
{
    fs::create_directory(work / "stick");
    setDestination(destination);
    ASSERT_TRUE(backUp());
    const QByteArray firstIds = bareCommitIds(destination);
    commitFiles(set, {{"202404/3.qhs", tests::cp932("三日目\r\n")}}, QStringLiteral("2024/04/03"));
    tests::git(set, {QStringLiteral("branch"), QStringLiteral("旅行")});

    ASSERT_TRUE(backUp()) << failureText(backUp().failure());

    EXPECT_EQ(bareCommitIds(destination), commitIds(set));
    EXPECT_TRUE(bareCommitIds(destination).endsWith(firstIds));
    EXPECT_EQ(bareCommitIds(destination, QStringLiteral("旅行")), commitIds(set));
    EXPECT_EQ(tests::bareGit(destination, {QStringLiteral("show"), QStringLiteral("main:202404/1.qhs")}),
              tests::cp932("一日目\r\n本文\r\n"));
}

TEST_F(FolderBackup, aSetWithoutVersionsOrDestinationHasNothingToBackUp)
{
    const tests::TempFolder plain;
    EXPECT_EQ(backUpSet(plain.path(), {}, Now).failure(), fileFailure(Problem::NoHistory, plain.path()));
    const fs::path empty = work / "空";
    tests::makeSetRepository(empty);
    EXPECT_EQ(backUpSet(empty, {}, Now).failure(), fileFailure(Problem::NoHistory, empty));
    EXPECT_EQ(backUp().problem(), Problem::BackupDestinationNotSet);
}

TEST_F(FolderBackup, aDestinationGoneIsToldAndNotMadeAgain)
{
    fs::create_directory(work / "stick");
    setDestination(destination);
    ASSERT_TRUE(backUp());
    const QByteArray ids = commitIds(set);
    fs::remove_all(work / "stick");  // the USB stick unplugged

    const Status outcome = backUp();

    EXPECT_EQ(outcome.failure(), fileFailure(Problem::BackupDestinationGone, destination));
    EXPECT_FALSE(fs::exists(work / "stick"));
    EXPECT_EQ(commitIds(set), ids);
    EXPECT_EQ(tests::git(set, {QStringLiteral("config"), QStringLiteral("vorendel.lastBackup")}),
              "2024-05-01T10:30:00Z\n");
}

TEST_F(FolderBackup, aFolderThatCannotHoldTheFirstBackupIsGone)
{
    setDestination(work / "no stick" / "日記.git");
    EXPECT_EQ(backUp().failure(), fileFailure(Problem::BackupDestinationGone, work / "no stick" / "日記.git"));
    EXPECT_FALSE(fs::exists(work / "no stick"));
}

TEST_F(FolderBackup, aDestinationWithVersionsTheSetLacksIsLeftAsItIs)
{
    fs::create_directory(work / "stick");
    setDestination(destination);
    ASSERT_TRUE(backUp());
    // Another machine backed up a version of its own there.
    const fs::path other = work / "other";
    tests::git(work.path(), {QStringLiteral("clone"), QStringLiteral("-q"),
                             QString::fromStdString(destination.string()), QStringLiteral("other")});
    commitFiles(other, {{"202404/5.qhs", tests::cp932("よそ\r\n")}}, QStringLiteral("2024/04/05"));
    tests::git(other, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("main")});
    const QByteArray theirs = bareCommitIds(destination);
    for (const bool setMovedOn : {false, true}) {
        if (setMovedOn)
            commitFiles(set, {{"202404/4.qhs", tests::cp932("四日目\r\n")}}, QStringLiteral("2024/04/04"));
        const QByteArray ours = commitIds(set);

        EXPECT_EQ(backUp().failure(), fileFailure(Problem::BackupDiverged, destination)) << setMovedOn;

        EXPECT_EQ(bareCommitIds(destination), theirs);
        EXPECT_EQ(commitIds(set), ours);
    }
}

TEST_F(FolderBackup, aReadOnlyDestinationIsToldAndKeepsWhatItHeld)
{
    fs::create_directory(work / "stick");
    setDestination(destination);
    ASSERT_TRUE(backUp());
    const QByteArray theirs = bareCommitIds(destination);
    commitFiles(set, {{"202404/4.qhs", tests::cp932("四日目\r\n")}}, QStringLiteral("2024/04/04"));
    const QByteArray ours = commitIds(set);
    tests::runProgram(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"),
                             QString::fromStdString(destination.string())});
    Status outcome = Status::success();
    {
        const tests::OrdinaryFileAccess ordinary;
        outcome = backUp();
    }
    tests::runProgram(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"),
                             QString::fromStdString(destination.string())});

    EXPECT_EQ(outcome.problem(), Problem::BackupFailed);
    EXPECT_FALSE(outcome.failure().peerText.isEmpty());
    EXPECT_EQ(bareCommitIds(destination), theirs);
    EXPECT_EQ(commitIds(set), ours);
    EXPECT_EQ(tests::git(set, {QStringLiteral("config"), QStringLiteral("vorendel.lastBackup")}),
              "2024-05-01T10:30:00Z\n");
}

}  // namespace
}  // namespace vorendel::backup
