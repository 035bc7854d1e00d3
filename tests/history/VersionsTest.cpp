/*
 * Builds small diary histories through the fixture and checks what versionsOf lists for one day's
 * entry. Each test writes, saves or deletes entries in a chosen order and then asks for the
 * versions of 3 April 2004, which must come newest first with their message, bytes, commit and
 * time. Saves of other days are mixed in to show that they are left out. A day without an entry
 * gives an empty list, whereas a set without a history gives a failure.
 */
#include "history/HistoryFixture.h"

#include "history/Versions.h"

#include <gtest/gtest.h>

namespace vorendel::tests {
namespace fs = std::filesystem;

namespace {

const QDate April3(2004, 4, 3);
const QDate April4(2004, 4, 4);
const QDate May3(2004, 5, 3);

using VersionsTest = HistoryFixture;

// Reduces each version to its message and marks a deletion with " (gone)", so one comparison
// covers the order, the messages and the deleted flag.
std::vector<QString> messagesOf(const std::vector<history::Version> &versions)
{
    std::vector<QString> messages;
    for (const history::Version &version : versions)
        messages.push_back(version.message + (version.deleted ? QStringLiteral(" (gone)") : QString()));
    return messages;
}

}  // namespace

TEST_F(VersionsTest, everyVersionOfTheDayNewestFirstWithItsBytes)
{
    // Written before the history starts, so this text belongs to the starting commit and is listed
    // under that commit's message, not under a change of the day.
    set.writeEntry(April3, QByteArrayLiteral("first\r\n"));
    startHistory();
    saveEntry(April4, QByteArrayLiteral("other day\r\n"));
    saveEntry(May3, QByteArrayLiteral("other month\r\n"));
    saveEntry(April3, QByteArrayLiteral("second\r\n"));
    deleteEntry(April3);
    // This save lies between the deletion and the new text of April 3, so a version wrongly taken
    // from another day would show in the middle of the list.
    saveEntry(April4, QByteArrayLiteral("other day again\r\n"));
    saveEntry(April3, QByteArrayLiteral("third\r\n"));

    const Result<std::vector<history::Version>> versions = history::versionsOf(set.setFolder(), entryPath(April3));
    ASSERT_TRUE(versions);
    EXPECT_EQ(messagesOf(versions.value()), (std::vector<QString>{
                                                QStringLiteral("2004年4月3日の日記を変更"),
                                                QStringLiteral("2004年4月3日の日記を削除 (gone)"),
                                                QStringLiteral("2004年4月3日の日記を変更"),
                                                QStringLiteral("日記の履歴を開始"),
                                            }));
    EXPECT_EQ(versions.value()[0].bytes, QByteArray("third\r\n"));
    // A deletion is a version of its own, with no bytes.
    EXPECT_EQ(versions.value()[1].bytes, QByteArray());
    EXPECT_EQ(versions.value()[2].bytes, QByteArray("second\r\n"));
    EXPECT_EQ(versions.value()[3].bytes, QByteArray("first\r\n"));
    // The last save was of April 3, so its newest version must carry the commit that HEAD names.
    const QByteArray newest = git(set.setFolder(), {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed();
    EXPECT_EQ(versions.value()[0].commit.toLatin1(), newest);
    // %ct is the committer's time in seconds since the epoch; the version gives the same moment in
    // local time.
    const qint64 committed =
        git(set.setFolder(), {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%ct")})
            .trimmed()
            .toLongLong();
    EXPECT_EQ(versions.value()[0].time, QDateTime::fromSecsSinceEpoch(committed).toLocalTime());
}

// A long history is read by several workers at once: every version is
// still found, in order, as the walk over the commits finds them.
TEST_F(VersionsTest, aLongHistoryReadOnSeveralWorkersListsEveryVersionInOrder)
{
    set.writeEntry(April3, QByteArrayLiteral("0\r\n"));
    startHistory();
    std::vector<QByteArray> written{QByteArrayLiteral("0\r\n")};
    // Each round saves another day, April 4 in odd rounds and May 3 in even ones. Every seventh
    // round also saves April 3, so 7, 14 and so on to 147 add 21 versions to the first, 22 in all
    // among many unrelated commits.
    for (int round = 1; round <= 150; ++round) {
        saveEntry(round % 2 ? April4 : May3, QByteArray::number(round) + "\r\n");
        if (round % 7 == 0) {
            written.push_back(QByteArray::number(round) + " on April 3\r\n");
            saveEntry(April3, written.back());
        }
    }
    const Result<std::vector<history::Version>> versions = history::versionsOf(set.setFolder(), entryPath(April3));
    ASSERT_TRUE(versions);
    ASSERT_EQ(versions.value().size(), written.size());
    // The texts were collected oldest first and the versions come newest first, so index 0 is held
    // against the last text, "147 on April 3".
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(versions.value()[i].bytes, written[written.size() - 1 - i]) << i;
}

TEST_F(VersionsTest, aDayThatNeverHadAnEntryHasNoVersions)
{
    startHistory();
    saveEntry(April4, QByteArrayLiteral("other day\r\n"));
    const Result<std::vector<history::Version>> versions = history::versionsOf(set.setFolder(), entryPath(April3));
    // Finding nothing is a success with an empty list, to be told apart from the failure of a set
    // that has no history.
    ASSERT_TRUE(versions);
    EXPECT_TRUE(versions.value().empty());
}

TEST_F(VersionsTest, aSetWithoutHistoryHasNoVersions)
{
    // The entry exists on disk but startHistory is not called, so the failure names the set folder
    // and not the entry.
    set.writeEntry(April3, QByteArrayLiteral("first\r\n"));
    const Result<std::vector<history::Version>> versions = history::versionsOf(set.setFolder(), entryPath(April3));
    EXPECT_EQ(versions.failure(), fileFailure(Problem::NoHistory, set.setFolder()));
}

}  // namespace vorendel::tests
