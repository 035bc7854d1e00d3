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
              (OpeningProblem{OpeningProblem::Step::ReadSettings, GetParam().failureAt(settings)}));
    EXPECT_TRUE(opened.formatSettingsUnreadable);
    EXPECT_EQ(opened.FormatSettings, settings::FormatSettings{});
    EXPECT_TRUE(GetParam().isAsMade(settings, bytes));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UnreadableSettings, ::testing::ValuesIn(everyUnreadableFile()),
                         UnreadableFileName());

// A QH.default that cannot be read gives a new set no QH.cfg: the person
// is told why, and the set starts with the start values.
class UnreadableDefaults : public ::testing::TestWithParam<UnreadableFile> {};

TEST_P(UnreadableDefaults, areReportedWithTheReasonAndTheNewSetHasNoQhCfg)
{
    TempFolder folder;
    const OrdinaryFileAccess asAPerson;
    const fs::path defaults = folder / "QH.default";
    GetParam().make(defaults, "the shipped templates");

    const OpenedSet opened = openSetWorkspace(folder.path(), QStringLiteral("set"));
    ASSERT_EQ(opened.problems.size(), 1);
    EXPECT_EQ(opened.problems.front(),
              (OpeningProblem{OpeningProblem::Step::ReadDefaults, GetParam().failureAt(defaults)}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "set" / "QH.cfg")));
    EXPECT_EQ(opened.FormatSettings, settings::FormatSettings{});
    EXPECT_TRUE(GetParam().isAsMade(defaults, "the shipped templates"));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UnreadableDefaults, ::testing::ValuesIn(everyUnreadableFile()),
                         UnreadableFileName());

}  // namespace
