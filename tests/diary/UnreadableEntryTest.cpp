#include "diary/EntryFiles.h"

#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

using namespace vorendel;
using namespace vorendel::diary;
using vorendel::tests::everyUnreadableFile;
using vorendel::tests::OrdinaryFileAccess;
using vorendel::tests::TempFolder;
using vorendel::tests::UnreadableFile;
using vorendel::tests::UnreadableFileName;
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
    fs::create_directories(monthFolderPath(set.path(), Day));
    GetParam().make(EntryPath(set.path(), Day), bytes);
    const Failure expected = GetParam().failureAt(EntryPath(set.path(), Day));

    EXPECT_EQ(LoadEntry(set.path(), Day).failure(), expected);
    EXPECT_EQ(SaveEntry(set.path(), Day, Entry{QStringLiteral("new"), QString()}).failure(), expected);
    EXPECT_TRUE(GetParam().isAsMade(EntryPath(set.path(), Day), bytes));
    EXPECT_EQ(std::distance(fs::directory_iterator(monthFolderPath(set.path(), Day)), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UnreadableEntry, ::testing::ValuesIn(everyUnreadableFile()),
                         UnreadableFileName());

}  // namespace
