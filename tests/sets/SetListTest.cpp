#include "sets/SetList.h"

#include "support/TempFolder.h"
#include "support/WriteFailures.h"
#include "text/FailingWrites.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace vorendel;
using namespace vorendel::sets;
using vorendel::testing::TempFolder;
using vorendel::testing::cp932;
using vorendel::testing::readFileBytes;
using vorendel::testing::writeFileBytes;
using vorendel::testing::EveryWriteFailure;
using vorendel::testing::WriteFailure;
using vorendel::testing::WriteFailureName;
using vorendel::testing::expectSaveFailsCleanly;

namespace {

TEST(SetList, keepsNamesSortedWhateverTheOrderOfAdding)
{
    SetList list;
    for (const char *name : {"b", "B", "a", "c", "A"})
        list.insert(QString::fromLatin1(name));
    EXPECT_EQ(list.names(), (QStringList{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("B"),
                                         QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(list.contains(QStringLiteral("a")));
    EXPECT_FALSE(list.contains(QStringLiteral("C")));
}

TEST(SetListFile, missingFileIsAnEmptyListAndAnEmptyListIsAnEmptyFile)
{
    TempFolder folder;
    Result<SetList> read = ReadSetList(folder.path());
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value().size(), 0);
    ASSERT_TRUE(WriteSetList(folder.path(), read.value()));
    EXPECT_EQ(readFileBytes(folder / "SetList.txt"), QByteArray());
}

TEST(SetListFile, writesEveryNameInSortedOrderEachEndedByCrLf)
{
    TempFolder folder;
    writeFileBytes(folder / "SetList.txt", cp932("旅行\r\nwork\r\n\r\nAlpha"));
    Result<SetList> read = ReadSetList(folder.path());
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value().names(),
              (QStringList{QString(), QStringLiteral("Alpha"), QStringLiteral("work"), QString::fromUtf8("旅行")}));
    ASSERT_TRUE(WriteSetList(folder.path(), read.value()));
    EXPECT_EQ(readFileBytes(folder / "SetList.txt"), QByteArray("\r\nAlpha\r\nwork\r\n") + cp932("旅行\r\n"));
}

TEST(SetListFile, aFileThatHoldsTheListAlreadyIsNotWrittenAgain)
{
    TempFolder folder;
    writeFileBytes(folder / "SetList.txt", "Alpha\r\nwork\r\n");
    // Any write would fail here: the list as it stands needs none.
    const textfile::FailingWrites noDisk(textfile::WriteStep::Open, ENOSPC);
    EXPECT_TRUE(WriteSetList(folder.path(), SetList({QStringLiteral("work"), QStringLiteral("Alpha")})));
    EXPECT_FALSE(WriteSetList(folder.path(), SetList({QStringLiteral("work")})));
    EXPECT_EQ(readFileBytes(folder / "SetList.txt"), QByteArray("Alpha\r\nwork\r\n"));
}

class SetListSaveFailure : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(SetListSaveFailure, givesSetListTxtsPathAndTheReasonAndLeavesTheEarlierList)
{
    TempFolder folder;
    writeFileBytes(folder / "SetList.txt", "work\r\n");
    expectSaveFailsCleanly(GetParam(), folder / "SetList.txt", [&] {
        return WriteSetList(folder.path(), SetList({QStringLiteral("work"), QStringLiteral("travel")}));
    });
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SetListSaveFailure, ::testing::ValuesIn(EveryWriteFailure()),
                         WriteFailureName());

}  // namespace
