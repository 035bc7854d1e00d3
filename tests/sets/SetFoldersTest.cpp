/*
 * Covers the folder operations beneath a set's rename and delete, with no password store involved.
 * Each test starts from a "diary" folder holding one entry and a QH.cfg, calls an operation with
 * the program folder and a bare set name, and then looks at the disk. Failures are compared by
 * path and errno, so a test also pins down which file or folder is blamed.
 */
#include "sets/SetFolders.h"

#include "support/SetFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace vorendel;
using namespace vorendel::sets;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

class SetFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        set.writeEntry(QDate(2004, 4, 3), "t\r\nb");
        set.writeFile("QH.cfg", "cfg");
    }
    vorendel::tests::SetFixture set{QStringLiteral("diary")};
    fs::path program = set.programFolder();
};

TEST_F(SetFolders, renameMovesTheFolderWithEverythingInIt)
{
    ASSERT_TRUE(renameSetFolder(program, QStringLiteral("diary"), QStringLiteral("journal")));
    EXPECT_FALSE(fs::exists(program / "diary"));
    EXPECT_EQ(readFileBytes(program / "journal" / "200404" / "3.qhs"), QByteArray("t\r\nb"));
    EXPECT_EQ(readFileBytes(program / "journal" / "QH.cfg"), QByteArray("cfg"));
}

TEST_F(SetFolders, renameOntoAnExistingFolderFailsAndMovesNothing)
{
    // The target is left empty on purpose. POSIX rename replaces an empty folder without
    // complaint, so the EEXIST expected below needs a check beyond the system call.
    fs::create_directory(program / "journal");
    Status moved = renameSetFolder(program, QStringLiteral("diary"), QStringLiteral("journal"));
    EXPECT_FALSE(moved);
    EXPECT_EQ(moved.failure(), systemFailure(program / "journal", EEXIST));
    EXPECT_TRUE(fs::exists(program / "diary" / "QH.cfg"));
    EXPECT_TRUE(fs::is_empty(program / "journal"));
}

TEST_F(SetFolders, deleteRemovesTheFolderWithAllItsFiles)
{
    ASSERT_TRUE(deleteSetFolder(program, QStringLiteral("diary")));
    EXPECT_FALSE(fs::exists(program / "diary"));
}

TEST_F(SetFolders, deleteDoesNotForceAReadOnlyFileAndLeavesTheFolderWhole)
{
    ::chmod((program / "diary" / "200404" / "3.qhs").c_str(), 0444);
    Status removed = deleteSetFolder(program, QStringLiteral("diary"));
    EXPECT_FALSE(removed);
    EXPECT_EQ(removed.failure(), systemFailure(program / "diary" / "200404" / "3.qhs", EACCES));
    // The other file must survive as well: the refusal applies to the whole folder, not just to
    // the read-only file.
    EXPECT_TRUE(fs::exists(program / "diary" / "QH.cfg"));
}

TEST_F(SetFolders, deleteRemovesALinkInsideButNeverWhatItPointsTo)
{
    fs::create_directory(program / "elsewhere");
    writeFileBytes(program / "elsewhere" / "keep.txt", "keep");
    // The link leads to a folder with a file in it, so a removal that followed links would take
    // keep.txt with it.
    fs::create_directory_symlink(program / "elsewhere", program / "diary" / "link");
    ASSERT_TRUE(deleteSetFolder(program, QStringLiteral("diary")));
    EXPECT_EQ(readFileBytes(program / "elsewhere" / "keep.txt"), QByteArray("keep"));
}

TEST_F(SetFolders, namesThatAreNoSingleFolderNeverTouchAnyFolder)
{
    for (const QString &name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("diary/200404")}) {
        EXPECT_FALSE(setFolderExists(program, name)) << name.toStdString();
        // At this level an unusable name makes the delete fail, whereas deleteSet reports success
        // for the folder half with the same names.
        EXPECT_FALSE(deleteSetFolder(program, name));
        EXPECT_FALSE(renameSetFolder(program, name, QStringLiteral("moved")));
    }
    EXPECT_TRUE(fs::exists(program / "diary" / "200404" / "3.qhs"));
    EXPECT_FALSE(fs::exists(program / "moved"));
}

TEST_F(SetFolders, aLinkNamedLikeASetIsNoSetFolder)
{
    // The link resolves to a real set folder, so a test such as fs::is_directory, which follows
    // links, would accept it.
    fs::create_directory_symlink(program / "diary", program / "alias");
    EXPECT_FALSE(setFolderExists(program, QStringLiteral("alias")));
    EXPECT_TRUE(setFolderExists(program, QStringLiteral("diary")));
}

}  // namespace
