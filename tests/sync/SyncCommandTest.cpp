#include "SyncFixture.h"
#include "sync/SyncConflicts.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <thread>

// vorendel --sync on the built program: in step exits 0 with the counts,
// a conflict exits 1 naming the day, and a sync killed (kill -9) at a
// chosen step leaves a set that synchronises again with nothing lost.
namespace vorendel::sync {
namespace {

namespace fs = std::filesystem;
using tests::cp932;
using tests::readFileBytes;

struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProgramRun runSync(const fs::path &set)
{
    QProcess program;
    program.start(QStringLiteral(VORENDEL_PROGRAM), {QStringLiteral("--sync"), QString::fromStdString(set.string())});
    program.waitForFinished(60000);
    return {program.exitCode(), program.readAllStandardOutput(), program.readAllStandardError()};
}

class SyncCommand : public tests::TwoMachines {};

TEST_F(SyncCommand, inStepExitsZeroWithTheDaysReceivedAndSent)
{
    ASSERT_EQ(runSync(a).exitCode, 0);
    cloneB();
    save(a, "202404/2.qhs", cp932("二日目\r\n"));
    save(b, "202404/3.qhs", cp932("三日目\r\n"));
    ASSERT_EQ(runSync(a).exitCode, 0);

    const ProgramRun fromB = runSync(b);

    EXPECT_EQ(fromB.exitCode, 0) << fromB.err.toStdString();
    EXPECT_EQ(QString::fromLocal8Bit(fromB.out), QStringLiteral("同期しました（受信 1 日分、送信 1 日分）\n"));
    EXPECT_EQ(readFileBytes(b / "202404/2.qhs"), cp932("二日目\r\n"));
}

TEST_F(SyncCommand, aConflictExitsNonZeroNamingTheDayAndKeepsTheLocalText)
{
    ASSERT_EQ(runSync(a).exitCode, 0);
    cloneB();
    save(a, "202404/1.qhs", cp932("A\r\n"));
    save(b, "202404/1.qhs", cp932("B\r\n"));
    ASSERT_EQ(runSync(a).exitCode, 0);

    const ProgramRun fromB = runSync(b);

    EXPECT_EQ(fromB.exitCode, 1);
    EXPECT_TRUE(QString::fromLocal8Bit(fromB.err).endsWith(QStringLiteral("\n2024年4月1日\n")))
        << fromB.err.toStdString();
    EXPECT_EQ(readFileBytes(b / "202404/1.qhs"), cp932("B\r\n"));
    EXPECT_EQ(pendingConflicts(b).value(), std::vector<fs::path>{"202404/1.qhs"});
}

TEST_F(SyncCommand, aSyncKilledAtAnyStepLeavesASetThatSynchronisesAgainWithNothingLost)
{
    for (const char *step : {"files-written", "before-push"}) {
        SCOPED_TRACE(step);
        tests::TempFolder machines;
        const fs::path remoteHere = machines / "日記.git";
        const fs::path first = machines / "A" / "日記";
        const fs::path second = machines / "B" / "日記";
        tests::git(machines.path(), {QStringLiteral("clone"), QStringLiteral("-q"), QString::fromStdString(a.string()),
                              QString::fromStdString(first.string())});
        setRemote(first, QString::fromStdString(remoteHere.string()));
        ASSERT_EQ(runSync(first).exitCode, 0);
        tests::git(machines.path(), {QStringLiteral("clone"), QStringLiteral("-q"), QString::fromStdString(remoteHere.string()),
                              QString::fromStdString(second.string())});
        save(first, "202404/2.qhs", cp932("Aの二日目\r\n"));
        save(second, "202404/3.qhs", cp932("Bの三日目\r\n"));
        ASSERT_EQ(runSync(first).exitCode, 0);

        const fs::path mark = machines / "held";
        QProcess held;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VORENDEL_SYNC_HOLD"),
                           QString::fromLatin1(step) + QLatin1Char(':') + QString::fromStdString(mark.string()));
        held.setProcessEnvironment(environment);
        held.start(QStringLiteral(VORENDEL_PROGRAM), {QStringLiteral("--sync"), QString::fromStdString(second.string())});
        for (int waited = 0; waited < 600 && !fs::exists(mark); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(fs::exists(mark));
        held.kill();  // SIGKILL
        held.waitForFinished();

        const ProgramRun again = runSync(second);
        ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
        ASSERT_EQ(runSync(first).exitCode, 0);
        for (const fs::path &set : {first, second}) {
            EXPECT_EQ(readFileBytes(set / "202404/2.qhs"), cp932("Aの二日目\r\n"));
            EXPECT_EQ(readFileBytes(set / "202404/3.qhs"), cp932("Bの三日目\r\n"));
            EXPECT_EQ(status(set), "");
            EXPECT_EQ(tests::runGit(set, {QStringLiteral("fsck"), QStringLiteral("--no-progress")}).exitCode, 0);
        }
    }
}

}  // namespace
}  // namespace vorendel::sync
