/*
 * Runs real syncs of two sets, a and b, against one remote and checks the files, the commits and
 * the SyncOutcome. Most tests begin with synced(a), which fills the remote, and cloneB(), which
 * copies it; only after that can the two sides part. Of two machines with changes, the one that
 * syncs second does the merging, so the order of the calls decides whose outcome reports it. Where
 * a failure is expected, syncOf() is used, since it returns the Result itself.
 */
#include "sync/SetSync.h"

#include "SyncFixture.h"
#include "support/LocalServers.h"
#include "sync/SyncConflicts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

// Two machines synchronising one set through a bare repository in a
// folder: days written on each travel both ways byte for byte, a day
// changed on both is kept as a conflict with both texts, a removal against
// an edit keeps the text, changes made outside the program are recorded
// first, a push that lost a race merges again, a remote that cannot be
// reached leaves the set as it was.
namespace vorendel::sync {
namespace {

namespace fs = std::filesystem;
using tests::cp932;
using tests::readFileBytes;

class SetSync : public tests::TwoMachines {};

TEST_F(SetSync, theFirstSyncMakesTheRemoteAndSendsEveryDay)
{
    const SyncOutcome outcome = synced(a);

    // The set already holds one day, 202404/1.qhs, before the test writes any.
    EXPECT_EQ(outcome.daysSent, 1);
    EXPECT_EQ(outcome.daysReceived, 0);
    EXPECT_EQ(tests::bareCommitIds(remote, QStringLiteral("HEAD")), tests::commitIds(a, QStringLiteral("HEAD")));
    cloneB();
    EXPECT_EQ(readFileBytes(b / "202404/1.qhs"), cp932("一日目\r\n本文\r\n"));
    EXPECT_EQ(tests::git(a, {QStringLiteral("remote")}), "origin\n");
}

TEST_F(SetSync, differentDaysWrittenOnEachMachineTravelBothWays)
{
    synced(a);
    cloneB();
    // Converters for Shift_JIS disagree on the Unicode characters for －, ∥ and ¬, so a sync that
    // decoded and encoded the text again could change these bytes.
    save(a, "202404/2.qhs", cp932("Aの二日目\r\n－∥¬\r\n"));
    save(b, "202405/3.qhs", cp932("Bの三日目\r\n本文\r\n"));

    // A sends day 2 first; B then receives it, merges and sends day 3. A needs the second sync to
    // get that day, and has nothing of its own left to send.
    const SyncOutcome fromA = synced(a);
    const SyncOutcome fromB = synced(b);
    const SyncOutcome again = synced(a);

    EXPECT_EQ(fromA.daysSent, 1);
    EXPECT_EQ(fromB.daysReceived, 1);
    EXPECT_EQ(fromB.daysSent, 1);
    EXPECT_EQ(again.daysReceived, 1);
    EXPECT_EQ(again.daysSent, 0);
    for (const fs::path &set : {a, b}) {
        EXPECT_EQ(readFileBytes(set / "202404/2.qhs"), cp932("Aの二日目\r\n－∥¬\r\n"));
        EXPECT_EQ(readFileBytes(set / "202405/3.qhs"), cp932("Bの三日目\r\n本文\r\n"));
        EXPECT_EQ(status(set), "") << "the index is in step with the files";
        EXPECT_TRUE(fs::exists(set / ".git"));
    }
    EXPECT_EQ(tests::git(a, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}),
              tests::git(b, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}));
    // The line is the subject, here without spaces, and the parents' hashes: 1 + 2 = 3 pieces for
    // a merge, but 2 for a commit with one parent.
    EXPECT_EQ(tests::git(b, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s %P")})
                  .split(' ')
                  .size(),
              3)
        << "B's merge keeps both parents";
    EXPECT_EQ(synced(b).daysReceived, 0) << "in step: nothing to do";
}

TEST_F(SetSync, theSameDayOnBothIsAConflictWithTheLocalTextInTheFileAndTheOtherInTheHistory)
{
    synced(a);
    cloneB();
    save(a, "202404/1.qhs", cp932("Aの一日目\r\n"));
    save(b, "202404/1.qhs", cp932("Bの一日目\r\n"));
    // A goes first, so its text is on the remote and B is the one to meet the conflict.
    synced(a);

    const SyncOutcome outcome = synced(b);

    EXPECT_EQ(outcome.conflicts, std::vector<fs::path>{"202404/1.qhs"});
    EXPECT_EQ(readFileBytes(b / "202404/1.qhs"), cp932("Bの一日目\r\n"));
    const Result<ConflictTexts> texts = conflictTexts(b, "202404/1.qhs");
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts.value().local, cp932("Bの一日目\r\n"));
    EXPECT_EQ(texts.value().remote, cp932("Aの一日目\r\n"));
    // HEAD^2 is the merge's second parent, the side that came from the remote. A's text thus stays
    // reachable in the history, while the merge itself holds B's.
    EXPECT_EQ(tests::git(b, {QStringLiteral("show"), QStringLiteral("HEAD^2:202404/1.qhs")}), cp932("Aの一日目\r\n"));
    EXPECT_EQ(tests::git(b, {QStringLiteral("show"), QStringLiteral("HEAD:202404/1.qhs")}), cp932("Bの一日目\r\n"));
    EXPECT_EQ(status(b), "");
    // Asked of the folder and not of the outcome: the conflict is still known after the sync has
    // returned.
    const Result<std::vector<fs::path>> pending = pendingConflicts(b);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending.value(), std::vector<fs::path>{"202404/1.qhs"});
}

TEST_F(SetSync, aDayRemovedOnOneMachineAndChangedOnTheOtherKeepsItsText)
{
    synced(a);
    cloneB();
    save(a, "202404/1.qhs", std::nullopt);
    save(b, "202404/1.qhs", cp932("Bで書き直した\r\n"));
    synced(a);

    const SyncOutcome outcome = synced(b);
    // Brings the day back to A, which had removed it.
    synced(a);

    // Only one text is left here, so there is nothing to choose between, and the day is reported
    // apart from the conflicts.
    EXPECT_EQ(outcome.keptAgainstRemoval, std::vector<fs::path>{"202404/1.qhs"});
    EXPECT_TRUE(outcome.conflicts.empty());
    EXPECT_EQ(readFileBytes(b / "202404/1.qhs"), cp932("Bで書き直した\r\n"));
    EXPECT_EQ(readFileBytes(a / "202404/1.qhs"), cp932("Bで書き直した\r\n"));
}

TEST_F(SetSync, aChangeMadeOutsideTheProgramIsRecordedFirstAndTravels)
{
    synced(a);
    cloneB();
    // Written past save(), so neither the changed day nor the new one is in a commit when the sync
    // starts.
    tests::writeFileBytes(a / "202404/1.qhs", cp932("別のエディターで\r\n"));
    fs::create_directories(a / "202406");
    tests::writeFileBytes(a / "202406/9.qhs", cp932("手で写した\r\n"));

    const SyncOutcome outcome = synced(a);
    synced(b);

    EXPECT_TRUE(outcome.externalChangesRecorded);
    EXPECT_TRUE(subjects(a).startsWith("外部での変更\n"));
    EXPECT_EQ(status(a), "");
    EXPECT_EQ(readFileBytes(b / "202404/1.qhs"), cp932("別のエディターで\r\n"));
    EXPECT_EQ(readFileBytes(b / "202406/9.qhs"), cp932("手で写した\r\n"));
}

TEST_F(SetSync, onlyTheDiaryTravels)
{
    // Put there before the first sync, so that B's clone shows whether any of them was sent.
    tests::writeFileBytes(a / ".vorendel.lock", "");
    tests::writeFileBytes(a / ".recovery.qhs", "x");
    tests::writeFileBytes(a / "202404.html", "<html>");
    tests::writeFileBytes(a / ".vorendel-uploaded", "202404.html 00\r\n");
    synced(a);
    cloneB();

    EXPECT_EQ(tests::everythingIn(b).count(".vorendel.lock"), 0u);
    EXPECT_EQ(tests::everythingIn(b).count(".recovery.qhs"), 0u);
    EXPECT_EQ(tests::everythingIn(b).count("202404.html"), 0u);
    EXPECT_EQ(tests::everythingIn(b).count(".vorendel-uploaded"), 0u);
}

TEST_F(SetSync, aPushThatLostTheRaceFetchesAndMergesAgain)
{
    synced(a);
    cloneB();
    save(a, "202404/2.qhs", cp932("A\r\n"));
    save(b, "202404/3.qhs", cp932("B\r\n"));
    // A's sync makes this file when it comes to the push, and waits there until the file is
    // removed.
    const fs::path mark = work / "held";
    ::setenv("VORENDEL_SYNC_HOLD", ("before-push:" + mark.string()).c_str(), 1);
    // A placeholder, overwritten by the thread and read only after join().
    Result<SyncOutcome> fromA = problemFailure(Problem::None);
    std::thread held([&] { fromA = syncOf(a); });
    // Once the mark exists, A has fetched but not pushed. The variable is then taken away, or B's
    // sync would be held at the same point.
    while (!fs::exists(mark))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::unsetenv("VORENDEL_SYNC_HOLD");

    synced(b);  // B pushes between A's fetch and A's push
    fs::remove(mark);
    held.join();

    ASSERT_TRUE(fromA) << failureText(fromA.failure());
    // A's first fetch came before B's push, so day 3 can only have come with a second fetch, after
    // A's push was refused.
    EXPECT_EQ(fromA.value().daysReceived, 1);
    synced(b);
    for (const fs::path &set : {a, b}) {
        EXPECT_EQ(readFileBytes(set / "202404/2.qhs"), "A\r\n");
        EXPECT_EQ(readFileBytes(set / "202404/3.qhs"), "B\r\n");
    }
    EXPECT_EQ(tests::bareCommitIds(remote, QStringLiteral("HEAD")), tests::commitIds(a, QStringLiteral("HEAD")));
}

TEST_F(SetSync, aRemoteThatCannotBeReachedLeavesTheSetAsItWas)
{
    synced(a);
    save(a, "202404/2.qhs", cp932("二日目\r\n"));
    // Taken after save(), which has already committed day 2. Equal ids later mean that the failed
    // sync neither dropped that commit nor added one.
    const QByteArray before = tests::commitIds(a, QStringLiteral("HEAD"));
    const int port = tests::freeLoopbackPort();
    struct Case {
        QString url;
        Problem problem;
    };
    // Two failures that must be told apart: a server that does not answer, on a port nobody
    // listens on, and a repository folder that does not exist.
    const Case cases[] = {
        {QStringLiteral("ssh://taro@127.0.0.1:%1/srv/日記.git").arg(port), Problem::SyncFailed},
        {QString::fromStdString((work / "gone" / "日記.git").string()), Problem::SyncRemoteGone},
    };
    for (const Case &unreachable : cases) {
        setRemote(a, unreachable.url);

        const Result<SyncOutcome> outcome = syncOf(a);

        EXPECT_EQ(outcome.problem(), unreachable.problem) << unreachable.url.toStdString();
        EXPECT_EQ(tests::commitIds(a, QStringLiteral("HEAD")), before);
        EXPECT_EQ(readFileBytes(a / "202404/2.qhs"), cp932("二日目\r\n"));
        EXPECT_EQ(status(a), "");
    }
}

TEST_F(SetSync, aSetWithoutRemoteSaysSo)
{
    ASSERT_TRUE(writeSyncSettings(a, std::nullopt, SyncAtOpenClose::Ask));

    EXPECT_EQ(syncOf(a).problem(), Problem::SyncRemoteNotSet);
}

}  // namespace
}  // namespace vorendel::sync
