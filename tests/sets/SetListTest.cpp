/*
 * Covers the sorted list of set names, its reading from and writing to SetList.txt, and
 * SetListKeeper, which ties one load to a later save. The keeper matters most for data: it
 * remembers whether the load failed, and in that case its save leaves the file alone. Write errors
 * and unreadable files are run as parameterised tests, one instance for each kind the support code
 * supplies.
 */
#include "sets/SetList.h"

#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"
#include "support/WriteFailures.h"
#include "text/FailingWrites.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace vorendel;
using namespace vorendel::sets;
using vorendel::tests::TempFolder;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
using vorendel::tests::everyWriteFailure;
using vorendel::tests::WriteFailure;
using vorendel::tests::WriteFailureName;
using vorendel::tests::expectSaveFailsCleanly;
using vorendel::tests::everyUnreadableFile;
using vorendel::tests::OrdinaryFileAccess;
using vorendel::tests::UnreadableFile;
using vorendel::tests::UnreadableFileName;
namespace fs = std::filesystem;

namespace {

TEST(SetList, keepsNamesSortedWhateverTheOrderOfAdding)
{
    SetList list;
    for (const char *name : {"b", "B", "a", "c", "A"})
        list.insert(QString::fromLatin1(name));
    // Letters are ordered without regard to case first, and the capital precedes the small letter
    // of the same name. Plain code order would give A, B, a, b, c instead.
    EXPECT_EQ(list.names(), (QStringList{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("B"),
                                         QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(list.contains(QStringLiteral("a")));
    // Lookup does respect case: "c" is in the list, but "C" is not found.
    EXPECT_FALSE(list.contains(QStringLiteral("C")));
}

TEST(SetListFile, missingFileIsAnEmptyListAndAnEmptyListIsAnEmptyFile)
{
    TempFolder folder;
    Result<SetList> read = readSetList(folder.path());
    ASSERT_TRUE(read);
    // A missing file is a successful read with no names, not a failure.
    EXPECT_EQ(read.value().size(), 0);
    ASSERT_TRUE(writeSetList(folder.path(), read.value()));
    EXPECT_EQ(readFileBytes(folder / "SetList.txt"), QByteArray());
}

TEST(SetListFile, writesEveryNameInSortedOrderEachEndedByCrLf)
{
    TempFolder folder;
    // The input has a blank line and a last line without a line end. The blank line is kept as an
    // empty name, which sorts first, so the file written back begins with a bare CR LF, and
    // "Alpha" gains the ending it lacked.
    writeFileBytes(folder / "SetList.txt", cp932("旅行\r\nwork\r\n\r\nAlpha"));
    Result<SetList> read = readSetList(folder.path());
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value().names(),
              (QStringList{QString(), QStringLiteral("Alpha"), QStringLiteral("work"), QString::fromUtf8("旅行")}));
    ASSERT_TRUE(writeSetList(folder.path(), read.value()));
    EXPECT_EQ(readFileBytes(folder / "SetList.txt"), QByteArray("\r\nAlpha\r\nwork\r\n") + cp932("旅行\r\n"));
}

TEST(SetListFile, aFileThatHoldsTheListAlreadyIsNotWrittenAgain)
{
    TempFolder folder;
    writeFileBytes(folder / "SetList.txt", "Alpha\r\nwork\r\n");
    // Any write would fail here: the list as it stands needs none.
    const text::FailingWrites noDisk(text::WriteStep::Open, ENOSPC);
    // The names are given in the other order, but sorting makes the list match the file's bytes,
    // so no write is attempted.
    EXPECT_TRUE(writeSetList(folder.path(), SetList({QStringLiteral("work"), QStringLiteral("Alpha")})));
    // A list that differs does need a write and fails, which proves that the simulated full disk
    // is in force and the success above was no accident.
    EXPECT_FALSE(writeSetList(folder.path(), SetList({QStringLiteral("work")})));
    EXPECT_EQ(readFileBytes(folder / "SetList.txt"), QByteArray("Alpha\r\nwork\r\n"));
}

class SetListSaveFailure : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(SetListSaveFailure, givesSetListTxtsPathAndTheReasonAndLeavesTheEarlierList)
{
    TempFolder folder;
    writeFileBytes(folder / "SetList.txt", "work\r\n");
    expectSaveFailsCleanly(GetParam(), folder / "SetList.txt", [&] {
        // The new list must differ from the "work" already in the file. An equal list would be
        // skipped without a write, and the failure would never occur.
        return writeSetList(folder.path(), SetList({QStringLiteral("work"), QStringLiteral("travel")}));
    });
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SetListSaveFailure, ::testing::ValuesIn(everyWriteFailure()),
                         WriteFailureName());

TEST(SetListKeeper, writesBackTheListItReadOrMadeAnew)
{
    TempFolder folder;
    SetListKeeper fresh(folder.path());
    ASSERT_TRUE(fresh.load());
    // A missing file does not count as one to be kept, so the save below may create it.
    EXPECT_FALSE(fresh.keepsFile());
    ASSERT_TRUE(fresh.save(SetList({QStringLiteral("b"), QStringLiteral("a")})));
    EXPECT_EQ(readFileBytes(folder / "SetList.txt"), QByteArray("a\r\nb\r\n"));

    SetListKeeper again(folder.path());
    Result<SetList> read = again.load();
    ASSERT_TRUE(read);
    // After a successful load even an empty list is written, clearing both names. Only the load's
    // outcome separates this from the unreadable case below, not the emptiness of the list.
    ASSERT_TRUE(again.save(SetList()));
    EXPECT_EQ(readFileBytes(folder / "SetList.txt"), QByteArray());
}

class UnreadableSetList : public ::testing::TestWithParam<UnreadableFile> {};

// Once, a list that could not be read opened empty and its closing wrote
// that empty list over every set name in the file.
TEST_P(UnreadableSetList, namesTheFileAndTheReasonAndIsLeftAsItWasAtClosing)
{
    TempFolder folder;
    const OrdinaryFileAccess asAPerson;
    const fs::path path = folder / "SetList.txt";
    const QByteArray names = cp932("work\r\n旅行\r\n");
    GetParam().make(path, names);

    SetListKeeper keeper(folder.path());
    const Result<SetList> read = keeper.load();
    EXPECT_EQ(read.failure(), GetParam().failureAt(path));
    // Set by the failed load; from here on the keeper must not write to the file.
    EXPECT_TRUE(keeper.keepsFile());

    // The save reports success although the list it was given is not stored. A caller cannot tell
    // from the result that nothing was written and has to ask keepsFile.
    EXPECT_TRUE(keeper.save(SetList({QStringLiteral("made while the list was unread")})));
    EXPECT_TRUE(GetParam().isAsMade(path, names));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1) << "no temporary file either";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UnreadableSetList, ::testing::ValuesIn(everyUnreadableFile()),
                         UnreadableFileName());

}  // namespace
