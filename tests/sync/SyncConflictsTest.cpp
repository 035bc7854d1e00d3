#include "sync/SyncConflicts.h"

#include "SyncFixture.h"

#include <gtest/gtest.h>

// A conflict decided: each choice gives the file its bytes and the history
// its version, and the next sync brings the other machine in step.
namespace vorendel::sync {
namespace {

namespace fs = std::filesystem;
using tests::cp932;
using tests::readFileBytes;

class SyncConflict : public tests::TwoMachines {
protected:
    void SetUp() override
    {
        synced(a);
        cloneB();
        save(a, "202404/1.qhs", cp932("Aの題\r\nAの本文"));
        save(b, "202404/1.qhs", cp932("Bの題\r\nBの本文\r\n"));
        synced(a);
        ASSERT_EQ(synced(b).conflicts.size(), 1u);
    }
};

TEST_F(SyncConflict, eachChoiceGivesTheFileItsBytesAndTheOtherMachineFollows)
{
    struct Case {
        ConflictChoice choice;
        QByteArray file;
    };
    const Case cases[] = {
        {ConflictChoice::KeepLocal, cp932("Bの題\r\nBの本文\r\n")},
        {ConflictChoice::KeepRemote, cp932("Aの題\r\nAの本文")},
        {ConflictChoice::KeepBoth, cp932("Bの題\r\nBの本文\r\n----\r\nAの題\r\nAの本文")},
    };
    const QString record = QStringLiteral("refs/vorendel/conflicts/202404/1.qhs");
    const QString start = QString::fromLatin1(tests::git(b, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed());
    const QString other = QString::fromLatin1(tests::git(b, {QStringLiteral("rev-parse"), record}).trimmed());
    for (const Case &decided : cases) {
        // Each choice from the same conflict.
        tests::git(b, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), start});
        tests::git(b, {QStringLiteral("update-ref"), record, other});
        const Result<ConflictTexts> texts = conflictTexts(b, "202404/1.qhs");
        ASSERT_TRUE(texts);

        const Result<bool> written = writeChosenText(b, texts.value(), decided.choice);
        ASSERT_TRUE(written);
        if (written.value())
            save(b, "202404/1.qhs", readFileBytes(b / "202404/1.qhs"));
        ASSERT_TRUE(settleConflict(b, "202404/1.qhs"));

        EXPECT_EQ(written.value(), decided.choice != ConflictChoice::KeepLocal);
        EXPECT_EQ(readFileBytes(b / "202404/1.qhs"), decided.file);
        EXPECT_EQ(tests::git(b, {QStringLiteral("show"), QStringLiteral("HEAD:202404/1.qhs")}), decided.file);
        EXPECT_TRUE(pendingConflicts(b).value().empty());
        EXPECT_EQ(status(b), "");
    }
    // The last choice (both) reaches A.
    synced(b);
    synced(a);
    EXPECT_EQ(readFileBytes(a / "202404/1.qhs"), cp932("Bの題\r\nBの本文\r\n----\r\nAの題\r\nAの本文"));
}

TEST_F(SyncConflict, settingsFilesAreOneTextOrTheOther)
{
    EXPECT_FALSE(canKeepBoth("QH.cfg"));
    EXPECT_FALSE(canKeepBoth("FTP.cfg"));
    EXPECT_TRUE(canKeepBoth("202404/1.qhs"));
    EXPECT_FALSE(canKeepBoth("Site.cfg"));
    EXPECT_FALSE(canKeepBoth("202404/1-1.jpg")) << "a picture is one or the other";
    const ConflictTexts texts{"QH.cfg", QByteArray("here\r\n"), QByteArray("there\r\n")};
    EXPECT_EQ(chosenText(texts, ConflictChoice::KeepBoth), QByteArray("here\r\n"));
}

TEST_F(SyncConflict, aConflictOfTheSettingsIsKeptLikeADay)
{
    save(a, "QH.cfg", cp932("<html lang=\"ja\">\r\n"));
    save(b, "QH.cfg", cp932("<html lang=\"en\">\r\n"));
    synced(a);

    const SyncOutcome outcome = synced(b);

    EXPECT_EQ(outcome.conflicts, (std::vector<fs::path>{"202404/1.qhs", "QH.cfg"}));
    EXPECT_EQ(conflictTexts(b, "QH.cfg").value().remote, cp932("<html lang=\"ja\">\r\n"));
    EXPECT_EQ(readFileBytes(b / "QH.cfg"), cp932("<html lang=\"en\">\r\n"));
}

}  // namespace
}  // namespace vorendel::sync
