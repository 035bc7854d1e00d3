#include "workspace/Workspace.h"

#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

using namespace vorendel;
using namespace vorendel::workspace;
using vorendel::tests::everyUnreadableFile;
using vorendel::tests::OrdinaryFileAccess;
using vorendel::tests::TempFolder;
using vorendel::tests::UnreadableFile;
using vorendel::tests::UnreadableFileName;
namespace fs = std::filesystem;

// A QH.cfg that is there but cannot be read: the set opens with the start
// values, the person is told why, and the file is marked to be kept (the
// main window does not write over it at closing).
namespace {

class UnreadableSettings : public ::testing::TestWithParam<UnreadableFile> {};

TEST_P(UnreadableSettings, areReportedWithTheReasonAndKept)
{
    TempFolder folder;
    const OrdinaryFileAccess asAPerson;
    const fs::path settings = folder / "set" / "QH.cfg";
    const QByteArray bytes = "mine\r\n<!--- Header End --->\r\n\r\n<!--- Loop End --->\r\n\r\n<!--- Footer End --->\r\n"
                             "Reverse = ON\r\nAutoCreate = ON\r\nReturnToBR = ON";
    fs::create_directory(folder / "set");
    GetParam().make(settings, bytes);

    const OpenedSet opened = openSetWorkspace(folder.path(), QStringLiteral("set"));
    ASSERT_EQ(opened.problems.size(), 1);
    EXPECT_EQ(opened.problems.front(),
              (OpeningProblem{OpeningProblem::Step::ReadSettings, vorendel::systemFailure(settings, GetParam().errorNumber)}));
    EXPECT_TRUE(opened.formatSettingsUnreadable);
    EXPECT_EQ(opened.FormatSettings, settings::FormatSettings{});
    EXPECT_TRUE(GetParam().isAsMade(settings, bytes));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UnreadableSettings, ::testing::ValuesIn(everyUnreadableFile()),
                         UnreadableFileName());

}  // namespace
