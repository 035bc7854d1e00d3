#include "backup/BackupSettings.h"
#include "support/GitRepositories.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

// vorendel --backup and --restore-backup from a terminal without a display:
// the exit code, and what standard output and standard error say.
namespace vorendel::backup {
namespace {

namespace fs = std::filesystem;

using tests::ProgramRun;

ProgramRun runVorendel(const QStringList &arguments)
{
    return tests::runProgram(QString::fromUtf8(VORENDEL_PROGRAM), arguments, tests::environmentWithoutDisplay());
}

QString text(const fs::path &path)
{
    return QString::fromStdString(path.string());
}

class BackupCommand : public ::testing::Test {
protected:
    BackupCommand()
    {
        fs::create_directory(machine1);
        tests::writeFileBytes(machine1 / "SetList.txt", tests::cp932("日記\r\n"));
        tests::makeSetRepository(set);
        tests::commitFiles(set, {{"202404/1.qhs", entry}}, QStringLiteral("2024/04/01"));
    }
    void setDestination() const
    {
        ASSERT_TRUE(writeBackupSettings(set, parseDestination(text(destination)).value(), 7,
                                        QDateTime::currentDateTimeUtc()));
    }

    tests::TempFolder work;
    fs::path machine1 = work / "machine1";
    fs::path machine2 = work / "machine2";
    fs::path set = machine1 / "日記";
    fs::path destination = work / "日記.git";
    const QByteArray entry = tests::cp932("一日目\r\n本文 ①\r\n");
};

TEST_F(BackupCommand, aSetBackedUpOnOneMachineIsRestoredOnAnother)
{
    setDestination();

    const ProgramRun backedUp = runVorendel({QStringLiteral("--folder"), text(machine1), QStringLiteral("--backup"),
                                             QStringLiteral("日記")});

    EXPECT_EQ(backedUp.exitCode, 0) << backedUp.err.toStdString();
    EXPECT_EQ(backedUp.out, QStringLiteral("バックアップしました。\n"));
    EXPECT_EQ(tests::bareCommitIds(destination), tests::commitIds(set));

    const ProgramRun restored = runVorendel({QStringLiteral("--folder"), text(machine2),
                                             QStringLiteral("--restore-backup"), text(destination),
                                             QStringLiteral("日記")});

    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(restored.err, QString());
    EXPECT_EQ(tests::readFileBytes(machine2 / "SetList.txt"), tests::cp932("日記\r\n"));
    EXPECT_EQ(tests::readFileBytes(machine2 / "日記/202404/1.qhs"), entry);
}

TEST_F(BackupCommand, whatKeepsABackupFromBeingMadeIsSaidOnStandardError)
{
    fs::create_directory(machine1 / "plain");
    const ProgramRun notSet = runVorendel({QStringLiteral("--folder"), text(machine1), QStringLiteral("--backup"),
                                           QStringLiteral("日記")});
    const ProgramRun noHistory = runVorendel({QStringLiteral("--backup"), text(machine1 / "plain")});
    setDestination();
    fs::remove_all(work / "日記.git");
    ASSERT_TRUE(recordBackupTime(set, QDateTime::currentDateTimeUtc()));
    const ProgramRun gone = runVorendel({QStringLiteral("--backup"), text(set)});

    for (const ProgramRun *run : {&notSet, &noHistory, &gone}) {
        EXPECT_EQ(run->exitCode, 1);
        EXPECT_EQ(run->out, QString());
    }
    EXPECT_EQ(notSet.err, QStringLiteral("バックアップ先が設定されていません。\n"));
    EXPECT_EQ(noHistory.err, QStringLiteral("このセットにはまだ履歴がありません。\n"));
    EXPECT_EQ(gone.err, QStringLiteral("バックアップ先が見つかりません。\n") + text(destination) + QLatin1Char('\n'));
}

}  // namespace
}  // namespace vorendel::backup
