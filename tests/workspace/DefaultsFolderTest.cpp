/*
 * Checks where openSetWorkspace gets the settings of a set whose folder does not exist yet. Each
 * case passes a diaries folder, a set name and a defaults folder, then looks at what the call left
 * in the set's folder.
 */
#include "workspace/Workspace.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace vorendel;
using namespace vorendel::workspace;
using vorendel::tests::TempFolder;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// AutoCreate is the one flag that is ON, so a test can see that the copied settings were also
// read.
const QByteArray InstalledBytes = "<p>installed</p>\r\n<!--- Header End --->\r\n\r\n<!--- Loop End --->\r\n\r\n"
                                  "<!--- Footer End --->\r\nReverse = OFF\r\nAutoCreate = ON\r\nReturnToBR = OFF";

// A system install: the diaries in the person's data folder, which holds no
// QH.default, and the shipped one in the installed data folder.
class DefaultsFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(diaries);
        fs::create_directories(installed);
        writeFileBytes(installed / "QH.default", InstalledBytes);
    }

    // Must stay above the two paths: members are initialised in order of declaration, and both
    // paths are built from it.
    TempFolder temp;
    fs::path diaries = temp / "home/.local/share/Vorendel";
    fs::path installed = temp / "usr/share/vorendel";
};

TEST_F(DefaultsFolder, aNewSetCopiesTheInstalledDefaults)
{
    const OpenedSet opened = openSetWorkspace(diaries, QString::fromUtf8("日記"), installed);

    EXPECT_TRUE(opened.problems.empty());
    EXPECT_EQ(readFileBytes(diaries / "日記" / "QH.cfg"), InstalledBytes);
    EXPECT_TRUE(opened.FormatSettings.AutoCreate);
    EXPECT_FALSE(fs::exists(diaries / "QH.default")) << "nothing is copied into the program folder itself";
}

TEST_F(DefaultsFolder, isTheOneReadEvenWhenTheProgramFolderHoldsAnother)
{
    // The bytes differ from InstalledBytes, so QH.cfg tells which of the two files was copied.
    writeFileBytes(diaries / "QH.default", "other");

    const OpenedSet opened = openSetWorkspace(diaries, QStringLiteral("set"), installed);

    EXPECT_EQ(readFileBytes(diaries / "set" / "QH.cfg"), InstalledBytes);
}

TEST_F(DefaultsFolder, aMissingOneIsReportedAndTheSetStartsWithoutSettings)
{
    // The folder "gone" is never made, so there is no QH.default to copy; the set's folder is
    // still expected.
    const OpenedSet opened = openSetWorkspace(diaries, QStringLiteral("set"), temp / "gone");

    EXPECT_FALSE(opened.problems.empty());
    EXPECT_TRUE(fs::is_directory(diaries / "set"));
    EXPECT_FALSE(fs::exists(diaries / "set" / "QH.cfg"));
}

}  // namespace
