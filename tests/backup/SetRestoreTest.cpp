#include "backup/SetRestore.h"

#include "backup/BackupSettings.h"
#include "backup/SetBackup.h"
#include "diary/EntryFiles.h"
#include "sets/SetLock.h"
#include "support/FailureText.h"
#include "support/GitRepositories.h"
#include "support/TempFolder.h"
#include "workspace/SetOpening.h"

#include <gtest/gtest.h>

// A set brought back from its backup into another program folder, as on
// another machine: the set list as 新規 leaves it, the entries byte for
// byte, the set opening as any other.
namespace vorendel::backup {
namespace {

namespace fs = std::filesystem;

const QDateTime Now = QDateTime(QDate(2024, 5, 1), QTime(10, 30), Qt::UTC);

class Restore : public ::testing::Test {
protected:
    Restore()
    {
        tests::makeSetRepository(set);
        tests::commitFiles(set, {{"QH.cfg", tests::cp932("ヘッダ\r\n")}, {"202404/1.qhs", first}},
                           QStringLiteral("2024/04/01"));
        tests::commitFiles(set, {{"202404/29.qhs", second}}, QStringLiteral("2024/04/29"));
        EXPECT_TRUE(writeBackupSettings(set, parseDestination(backupText()).value(), 7, Now));
        EXPECT_TRUE(backUpSet(set, {}, Now));
        fs::create_directory(programFolder);
        tests::writeFileBytes(programFolder / "SetList.txt", tests::cp932("Travel\r\n"));
    }
    QString backupText() const { return QString::fromStdString(backup.string()); }

    tests::TempFolder work;
    fs::path set = work / "machine1" / "日記";
    fs::path backup = work / "日記.git";
    fs::path programFolder = work / "machine2";
    const QByteArray first = tests::cp932("一日目\r\n本文の一行目\r\n\r\n三行目 ①\r\n");
    const QByteArray second = tests::cp932("昭和の日\r\n");
};

TEST_F(Restore, aRestoredSetIsListedAndOpensWithEveryEntryByteForByte)
{
    ASSERT_TRUE(restoreSet(backupText(), programFolder, QStringLiteral("日記"), {}));

    EXPECT_EQ(tests::readFileBytes(programFolder / "SetList.txt"), tests::cp932("Travel\r\n日記\r\n"));
    const fs::path restored = programFolder / "日記";
    EXPECT_EQ(tests::readFileBytes(restored / "202404/1.qhs"), first);
    EXPECT_EQ(tests::readFileBytes(restored / "202404/29.qhs"), second);
    EXPECT_EQ(tests::commitIds(restored), tests::commitIds(set));
    EXPECT_EQ(tests::git(restored, {QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("backup")}),
              QByteArray::fromStdString(backup.string() + "\n"));
    sets::SetLock lock;
    const Result<workspace::OpenedSet> opened = workspace::openSetForThisCopy(programFolder, QStringLiteral("日記"), lock);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened.value().problems.empty());
    EXPECT_EQ(opened.value().SetFolder, restored);
    const Result<diary::Entry> entry = diary::LoadEntry(restored, QDate(2024, 4, 29));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry.value().Title, QStringLiteral("昭和の日"));
}

TEST_F(Restore, aRestoreThatCannotBeMadeLeavesTheProgramFolderAsItWas)
{
    fs::create_directory(programFolder / "Taken");
    struct Refusal {
        const char *source;
        const char *name;
        Problem problem;
    };
    const std::string backupPath = backup.string();
    const Refusal refusals[] = {
        {backupPath.c_str(), "Travel", Problem::SetExists},
        {backupPath.c_str(), "Taken", Problem::SetExists},
        {backupPath.c_str(), "a/b", Problem::SetNameSeparator},
        {backupPath.c_str(), "", Problem::SetNameNoFolder},
        {"/nowhere/日記.git", "日記", Problem::BackupDestinationGone},
        {"relative/日記.git", "日記", Problem::BackupDestinationUnusable},
    };
    const std::set<std::string> before = tests::everythingIn(programFolder);
    for (const Refusal &refusal : refusals) {
        const Status outcome = restoreSet(QString::fromUtf8(refusal.source), programFolder,
                                          QString::fromUtf8(refusal.name), {});
        EXPECT_EQ(outcome.problem(), refusal.problem) << refusal.source << ' ' << refusal.name;
        EXPECT_EQ(tests::everythingIn(programFolder), before) << refusal.name;
    }
    // A folder that is no repository: git's own words, and no set folder left behind.
    fs::create_directory(work / "empty");
    const Status notARepository =
        restoreSet(QString::fromStdString((work / "empty").string()), programFolder, QStringLiteral("日記"), {});
    EXPECT_EQ(notARepository.problem(), Problem::BackupFailed);
    EXPECT_EQ(tests::everythingIn(programFolder), before);
}

}  // namespace
}  // namespace vorendel::backup
