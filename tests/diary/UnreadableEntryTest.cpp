#include "diary/EntryFiles.h"

#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

using namespace vorendel;
using namespace vorendel::diary;
using vorendel::testing::EveryUnreadableFile;
using vorendel::testing::OrdinaryFileAccess;
using vorendel::testing::TempFolder;
using vorendel::testing::UnreadableFile;
using vorendel::testing::UnreadableFileName;
namespace fs = std::filesystem;

// An entry file that is there but cannot be read is never written over:
// loading it fails with the file and the reason, and a save on that day
// (a new entry started over it, or any other) is refused the same way, so
// what the file holds stays as it is.
namespace {

const QDate Day(2005, 1, 5);

class UnreadableEntry : public ::testing::TestWithParam<UnreadableFile> {};

TEST_P(UnreadableEntry, failsToLoadAndIsNeverWrittenOver)
{
    TempFolder set;
    const OrdinaryFileAccess asAPerson;
    const QByteArray bytes = "the title\r\nhalf an hour of typing";
    fs::create_directories(MonthFolder(set.path(), Day));
    GetParam().make(EntryPath(set.path(), Day), bytes);
    const Failure expected = vorendel::systemFailure(EntryPath(set.path(), Day), GetParam().errorNumber);

    EXPECT_EQ(LoadEntry(set.path(), Day).failure(), expected);
    EXPECT_EQ(SaveEntry(set.path(), Day, Entry{QStringLiteral("new"), QString()}).failure(), expected);
    EXPECT_TRUE(GetParam().isAsMade(EntryPath(set.path(), Day), bytes));
    EXPECT_EQ(std::distance(fs::directory_iterator(MonthFolder(set.path(), Day)), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UnreadableEntry, ::testing::ValuesIn(EveryUnreadableFile()),
                         UnreadableFileName());

}  // namespace
