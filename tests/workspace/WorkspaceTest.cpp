/*
 * Runs the opening and the closing of a set against real files in a temporary folder and compares
 * both the returned values and the bytes left on disk. The opening tests lay out the program
 * folder first and then call openSetWorkspace, since that call itself makes folders, copies
 * QH.default and removes leftovers. What goes wrong comes back as a step and a failure in the
 * problems of the OpenedSet, beside settings that are still usable. The closing tests work on the
 * run state of a set fixture, where one flag decides whether saveFormatSettingsAtClosing touches
 * QH.cfg.
 */
#include "workspace/Workspace.h"
#include "support/FailureText.h"

#include "support/SetFixture.h"
#include "support/TempFolder.h"
#include "support/Umask.h"
#include "text/CodePage.h"
#include "text/TextFile.h"
#include "workspace/ProgramState.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace vorendel;
using namespace vorendel::workspace;
using vorendel::tests::TempFolder;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// Lines end in CR LF and the last one has no line end, so a copy that went through decoding and
// rewriting could differ from these bytes. The header is the text before the first marker without
// its line end: "<h1>%Y</h1>".
const QByteArray DefaultBytes = "<h1>%Y</h1>\r\n<!--- Header End --->\r\n%T\r\n<!--- Loop End --->\r\n\r\n"
                                "<!--- Footer End --->\r\nReverse = ON\r\nAutoCreate = OFF\r\nReturnToBR = ON";

class Workspace : public ::testing::Test {
protected:
    TempFolder folder;
    // Initialised from folder, so it has to stay declared after it.
    fs::path program = folder.path();
};

TEST_F(Workspace, aNewSetGetsItsFolderAndAnExactCopyOfTheDefaults)
{
    writeFileBytes(program / "QH.default", DefaultBytes);
    const OpenedSet opened = openSetWorkspace(program, QString::fromUtf8("日記"));
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(opened.problems.empty()) << vorendel::failureText(opened.problems.front().failure);
    EXPECT_EQ(opened.SetFolder, program / "日記");
    EXPECT_EQ(readFileBytes(program / "日記" / "QH.cfg"), DefaultBytes);
    EXPECT_EQ(opened.FormatSettings.Header, QStringLiteral("<h1>%Y</h1>"));
    EXPECT_TRUE(opened.FormatSettings.Reverse);
    EXPECT_TRUE(opened.FormatSettings.ReturnToBR);
    EXPECT_EQ(readFileBytes(program / "QH.default"), DefaultBytes);
}

// The program folder may be one every user can enter (~/Vorendel, 0755):
// a set folder the program makes lets in its owner only, whatever the
// umask; the files in it keep the modes a save gives them.
TEST_F(Workspace, aNewSetFolderIsMadeForItsOwnerOnly)
{
    // With 022 a folder asked for with 0777 would come out as 0755, so the 0700 below can't come
    // from the umask. A file asked for with 0666 comes out as 0644.
    const tests::Umask usual(022);
    // chmod sets the mode exactly, as the umask applies only when something is created.
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    writeFileBytes(program / "QH.default", DefaultBytes);

    const OpenedSet opened = openSetWorkspace(program, QString::fromUtf8("日記"));

    EXPECT_TRUE(opened.problems.empty());
    EXPECT_EQ(tests::permissionsOf((program / "日記").c_str()), 0700u);
    EXPECT_EQ(tests::permissionsOf((program / "日記" / "QH.cfg").c_str()), 0644u);
    EXPECT_EQ(tests::permissionsOf(program.c_str()), 0755u);
}

// A folder that is there already is the person's to set: it is opened as it is.
TEST_F(Workspace, anExistingSetFolderKeepsItsMode)
{
    const tests::Umask usual(022);
    fs::create_directory(program / "日記");
    ASSERT_EQ(::chmod((program / "日記").c_str(), 0755), 0);

    const OpenedSet opened = openSetWorkspace(program, QString::fromUtf8("日記"));

    EXPECT_EQ(opened.SetFolder, program / "日記");
    EXPECT_EQ(tests::permissionsOf((program / "日記").c_str()), 0755u);
}

// The three switches are the opposite of those in DefaultBytes (OFF, ON, OFF against ON, OFF, ON)
// and the header differs too, so a value taken from the defaults would show.
TEST_F(Workspace, anExistingSetReadsItsOwnSettingsAndNeverTheDefaults)
{
    writeFileBytes(program / "QH.default", DefaultBytes);
    fs::create_directory(program / "set");
    const QByteArray own = "mine\r\n<!--- Header End --->\r\n\r\n<!--- Loop End --->\r\n\r\n<!--- Footer End --->\r\n"
                           "Reverse = OFF\r\nAutoCreate = ON\r\nReturnToBR = OFF";
    writeFileBytes(program / "set" / "QH.cfg", own);
    const OpenedSet opened = openSetWorkspace(program, QStringLiteral("set"));
    EXPECT_TRUE(opened.problems.empty());
    EXPECT_EQ(opened.FormatSettings.Header, QStringLiteral("mine"));
    EXPECT_TRUE(opened.FormatSettings.AutoCreate);
    EXPECT_EQ(readFileBytes(program / "set" / "QH.cfg"), own);
}

// Only a set folder made by the opening gets the copy of QH.default. In a folder that was there
// before, a missing QH.cfg is no problem to report, and the settings equal a default-constructed
// FormatSettings.
TEST_F(Workspace, anExistingFolderWithoutSettingsStartsEmptyAndCopiesNothing)
{
    writeFileBytes(program / "QH.default", DefaultBytes);
    fs::create_directory(program / "set");
    const OpenedSet opened = openSetWorkspace(program, QStringLiteral("set"));
    EXPECT_TRUE(opened.problems.empty());
    EXPECT_EQ(opened.FormatSettings, settings::FormatSettings{});
    EXPECT_FALSE(fs::exists(program / "set" / "QH.cfg"));
}

// Opening removes what killed saves left in the set folder and lists no
// month folder, whatever their number; a month folder's leftover goes with
// the first save into that folder.
TEST_F(Workspace, openingRemovesTheSetFoldersLeftoversAndTheFirstSaveInAMonthThoseOfItsFolder)
{
    // The name has to keep the form by which a save's temporary files are recognised; with another
    // form both leftovers would stay and the test would fail.
    const std::string leftover = ".vorendel-save-0123456789abcdef.tmp";
    const fs::path set = program / "diary";
    fs::create_directories(set / "200501");
    writeFileBytes(set / "QH.cfg", DefaultBytes);
    writeFileBytes(set / leftover, "half a QH.cfg");
    writeFileBytes(set / "200501" / leftover, "half an entry");

    const OpenedSet opened = openSetWorkspace(program, QStringLiteral("diary"));
    EXPECT_TRUE(opened.problems.empty());
    EXPECT_FALSE(fs::exists(set / leftover));
    EXPECT_EQ(readFileBytes(set / "200501" / leftover), "half an entry");

    ASSERT_TRUE(text::writeBytes(set / "200501" / "5.qhs", "T\r\nbody\r\n").ok());
    EXPECT_FALSE(fs::exists(set / "200501" / leftover));
    EXPECT_EQ(readFileBytes(set / "200501" / "5.qhs"), "T\r\nbody\r\n");
}

TEST_F(Workspace, aSettingsFileThatCannotBeReadIsReportedAndKept)
{
    // create_directories makes "set" as well, so the set counts as an existing one. A folder named
    // QH.cfg is found but can't be read as a file, unlike a missing QH.cfg, which is not reported.
    fs::create_directories(program / "set" / "QH.cfg");  // there, but no file to read
    const OpenedSet opened = openSetWorkspace(program, QStringLiteral("set"));
    ASSERT_EQ(opened.problems.size(), 1u);
    EXPECT_EQ(opened.problems.front().step, OpeningProblem::Step::ReadSettings);
    EXPECT_EQ(opened.problems.front().failure.path.filename(), "QH.cfg");
    EXPECT_TRUE(opened.formatSettingsUnreadable);
    EXPECT_EQ(opened.FormatSettings, settings::FormatSettings{});
}

// The set folder is made even though there is nothing to copy into it, and no empty QH.cfg is left
// behind.
TEST_F(Workspace, aMissingDefaultFileIsReportedAndTheSetStartsEmpty)
{
    const OpenedSet opened = openSetWorkspace(program, QStringLiteral("set"));
    ASSERT_EQ(opened.problems.size(), 1u);
    EXPECT_EQ(opened.problems.front().step, OpeningProblem::Step::ReadDefaults);
    EXPECT_EQ(opened.problems.front().failure.path.filename(), "QH.default");
    EXPECT_TRUE(fs::is_directory(program / "set"));
    EXPECT_FALSE(fs::exists(program / "set" / "QH.cfg"));
    EXPECT_EQ(opened.FormatSettings, settings::FormatSettings{});
}

TEST_F(Workspace, aFolderThatCannotBeMadeIsReported)
{
    // With the defaults in place, the one problem expected can come only from the folder.
    writeFileBytes(program / "QH.default", DefaultBytes);
    writeFileBytes(program / "set", "a file, not a folder");
    const OpenedSet opened = openSetWorkspace(program, QStringLiteral("set"));
    ASSERT_EQ(opened.problems.size(), 1u);
    EXPECT_EQ(opened.problems.front().step, OpeningProblem::Step::MakeSetFolder);
    // The name is taken by a regular file, for which mkdir gives EEXIST. The whole failure is
    // compared here, path and error together.
    EXPECT_EQ(opened.problems.front().failure, systemFailure(program / "set", EEXIST));
    EXPECT_EQ(readFileBytes(program / "set"), QByteArray("a file, not a folder"));
}

// At closing, QH.cfg is written from the record, unless start-up could not read it.
struct ClosingCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *name;
    bool unreadableAtStart;
    bool written;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ClosingCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ClosingCase &sample, std::ostream *out)
{
    *out << sample.name;
}

// The run state of an opened set, at its closing.
class OpenedSetAtClosing : public ::testing::Test {
protected:
    vorendel::tests::SetFixture set;
    // Refers into set, so what a test changes here is the fixture's own state; set must stay
    // declared first.
    ProgramState &state = set.state;
};

// Adds the parameter to the plain fixture, which leaves OpenedSetAtClosing usable with TEST_F for
// the test at the end.
class FormatSettingsAtClosing : public OpenedSetAtClosing, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(FormatSettingsAtClosing, writesQhCfgUnlessItWasUnreadableAtStart)
{
    state.FormatSettings.Header = QStringLiteral("<h1>");
    state.FormatSettings.AutoCreate = true;
    state.keepFormatSettingsFile = GetParam().unreadableAtStart;
    // Differs from what the record would give, so a file that was written and one that was kept
    // can be told apart.
    set.writeFile("QH.cfg", "what start-up found");

    // Leaving the file alone counts as success too: both cases expect true.
    EXPECT_TRUE(saveFormatSettingsAtClosing(state));

    // The expected bytes are built from the same record with formatSettingsText and encode, so
    // this checks whether the file was written, not the layout of its text.
    const QByteArray expected = GetParam().written ? text::encode(settings::formatSettingsText(state.FormatSettings))
                                                   : QByteArray("what start-up found");
    EXPECT_EQ(set.fileBytes("QH.cfg"), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatSettingsAtClosing,
                         ::testing::Values(ClosingCase{"readAtStart", false, true},
                                           ClosingCase{"unreadableAtStart", true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OpenedSetAtClosing, aQhCfgThatCannotBeWrittenAtClosingIsAFailureWithItsPath)
{
    // A folder in the place of QH.cfg can't be overwritten as a file, so the save fails. The keep
    // flag is left as the fixture sets it, and the test relies on the write being tried.
    fs::create_directory(set / "QH.cfg");
    const Status saved = saveFormatSettingsAtClosing(state);
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.failure().path.filename(), "QH.cfg") << vorendel::failureText(saved.failure());
}

}  // namespace
