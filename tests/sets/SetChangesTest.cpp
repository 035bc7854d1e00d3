/*
 * Runs renameSet and deleteSet against real folders and an in-memory password store, and checks
 * both halves of the SetChange they return. The fixture provides one set with a folder and a
 * password and another with a password alone, so each half can be seen working without the other.
 * Most tests compare the full folder listing and all store entries, which also exposes changes to
 * things that should have been left alone. The last test works on its own layout and calls the
 * password functions directly too.
 */
#include "sets/SetChanges.h"
#include "sets/SetPasswords.h"

#include "credentials/CredentialStore.h"
#include "support/MemoryCredentialStore.h"
#include "support/SetFixture.h"
#include "support/TempFolder.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <map>

#include <cerrno>
#include <sys/stat.h>

using namespace vorendel;
using namespace vorendel::sets;
using vorendel::tests::MemoryCredentialStore;
using vorendel::tests::TempFolder;
using vorendel::tests::everythingIn;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

// Renaming and deleting a set: its folder and its stored FTP password
// change together, or the set is left as it was.
namespace {

class SetChanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        set.writeEntry(QDate(2004, 4, 3), "t\r\nb");
        set.writeFile("QH.cfg", "cfg");
        writeFileBytes(program / "SetList.txt", "diary\r\n");
        store.entries[key("diary")] = QStringLiteral("pw");
        // "travel" has a stored password but no folder. It serves the folderless cases and, in the
        // tests on "diary", shows that another set's password is left alone.
        store.entries[key("travel")] = QStringLiteral("other");
    }

    // The store key is derived from the path of the set's folder, not from the bare name. That is
    // why a rename has to move the entry to a new key.
    QString key(const char *name) const { return credentials::setPasswordKey(program / name); }
    std::map<QString, QString> entries(std::initializer_list<std::pair<const char *, const char *>> pairs) const
    {
        std::map<QString, QString> expected;
        for (const auto &[name, password] : pairs)
            expected[key(name)] = QString::fromUtf8(password);
        return expected;
    }

    vorendel::tests::SetFixture set{QStringLiteral("diary")};
    // Initialised from set, so it must stay declared after it: members are constructed in
    // declaration order.
    fs::path program = set.programFolder();
    MemoryCredentialStore store;
};

TEST_F(SetChanges, renameMovesTheFolderWithEverythingAndTakesThePasswordAlong)
{
    const SetChange renamed = renameSet(program, QStringLiteral("diary"), QStringLiteral("journal"), store);
    EXPECT_TRUE(renamed.folder);
    EXPECT_TRUE(renamed.password);
    // The listing is compared as a whole, so a copy that left "diary" behind would fail here just
    // as a lost file would.
    EXPECT_EQ(everythingIn(program),
              (std::set<std::string>{"SetList.txt", "journal", "journal/200404", "journal/200404/3.qhs",
                                     "journal/QH.cfg"}));
    EXPECT_EQ(readFileBytes(program / "journal" / "200404" / "3.qhs"), QByteArray("t\r\nb"));
    EXPECT_EQ(store.entries, entries({{"journal", "pw"}, {"travel", "other"}}));
}

TEST_F(SetChanges, renameOfASetWithoutFolderMovesOnlyItsPassword)
{
    const SetChange renamed = renameSet(program, QStringLiteral("travel"), QStringLiteral("trips"), store);
    // Having no folder to move counts as success for the folder half, and the password still moves
    // to the new key.
    EXPECT_TRUE(renamed.folder);
    EXPECT_TRUE(renamed.password);
    EXPECT_FALSE(fs::exists(program / "trips"));
    EXPECT_EQ(store.entries, entries({{"diary", "pw"}, {"trips", "other"}}));
}

TEST_F(SetChanges, renameOntoAFolderOrFileOfTheNewNameIsRefusedAndChangesNothing)
{
    fs::create_directory(program / "journal");
    // A plain file blocks the new name just as a folder does.
    writeFileBytes(program / "notes", "a file");
    const std::set<std::string> before = everythingIn(program);
    for (const char *taken : {"journal", "notes"}) {
        for (const char *set : {"diary", "travel"}) {  // with and without a folder of its own
            const SetChange renamed = renameSet(program, QString::fromUtf8(set), QString::fromUtf8(taken), store);
            // The failure carries the path of the taken name, not of the set being renamed.
            // "travel" is refused as well, although it has no folder that could collide.
            EXPECT_EQ(renamed.folder.failure(), vorendel::systemFailure(program / taken, EEXIST)) << set << taken;
            // The password half reports no failure when the folder half is refused. The store
            // comparison after the loops shows that the entry was not moved either.
            EXPECT_TRUE(renamed.password);
        }
    }
    EXPECT_EQ(everythingIn(program), before);
    EXPECT_EQ(store.entries, entries({{"diary", "pw"}, {"travel", "other"}}));
}

TEST_F(SetChanges, aStoreThatFailsLeavesTheFolderChangeStandingAndGivesItsReason)
{
    // The failure stays in force for both calls below, the rename and the delete.
    store.failWith(peerFailure(Problem::Keyring, QStringLiteral("keyring locked")));
    const SetChange renamed = renameSet(program, QStringLiteral("diary"), QStringLiteral("journal"), store);
    EXPECT_TRUE(renamed.folder);
    EXPECT_EQ(renamed.password.failure(), peerFailure(Problem::Keyring, QStringLiteral("keyring locked")));
    // The folder is not moved back when the store fails. The caller has to look at both halves,
    // since one can succeed while the other fails.
    EXPECT_TRUE(fs::is_directory(program / "journal"));

    // Works on "journal", the name the folder received from the rename above.
    const SetChange deleted = deleteSet(program, QStringLiteral("journal"), store);
    EXPECT_TRUE(deleted.folder);
    EXPECT_EQ(deleted.password.failure(), peerFailure(Problem::Keyring, QStringLiteral("keyring locked")));
    EXPECT_FALSE(fs::exists(program / "journal"));
}

TEST_F(SetChanges, deleteRemovesTheFolderWithAllItsFilesAndOnlyThisSetsPassword)
{
    const SetChange deleted = deleteSet(program, QStringLiteral("diary"), store);
    EXPECT_TRUE(deleted.folder);
    EXPECT_TRUE(deleted.password);
    // SetList.txt remains: deleteSet does not remove the list file along with the set.
    EXPECT_EQ(everythingIn(program), std::set<std::string>{"SetList.txt"});
    EXPECT_EQ(store.entries, entries({{"travel", "other"}}));
}

TEST_F(SetChanges, deleteOfASetWithoutFolderRemovesOnlyItsPassword)
{
    const std::set<std::string> before = everythingIn(program);
    const SetChange deleted = deleteSet(program, QStringLiteral("travel"), store);
    EXPECT_TRUE(deleted.folder);
    EXPECT_TRUE(deleted.password);
    EXPECT_EQ(everythingIn(program), before);
    EXPECT_EQ(store.entries, entries({{"diary", "pw"}}));
}

TEST_F(SetChanges, deleteDoesNotForceAReadOnlyFileAndKeepsTheFolderAndThePassword)
{
    ::chmod((program / "diary" / "200404" / "3.qhs").c_str(), 0444);
    // Taken after the mode change, so the comparison below covers the state deleteSet actually
    // met.
    const std::set<std::string> before = everythingIn(program);
    const SetChange deleted = deleteSet(program, QStringLiteral("diary"), store);
    // On POSIX systems, removing a file needs write permission on its folder, not on the file
    // itself, so a plain recursive removal would succeed here. The EACCES naming this file
    // therefore depends on deleteSet respecting the read-only mode.
    EXPECT_EQ(deleted.folder.failure(), vorendel::systemFailure(program / "diary" / "200404" / "3.qhs", EACCES));
    // Nothing at all may be gone, not even the writable QH.cfg. A removal that stopped halfway at
    // the read-only file could fail this.
    EXPECT_EQ(everythingIn(program), before);
    EXPECT_EQ(store.entries, entries({{"diary", "pw"}, {"travel", "other"}}));
}

TEST_F(SetChanges, namesThatCanBeNoFolderTouchNothing)
{
    const std::set<std::string> before = everythingIn(program);
    // Joined to the program folder, these names would lead to the folder itself (empty and "."),
    // to its parent ("..") or into the inside of a set ("diary/200404").
    for (const QString &name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("diary/200404")}) {
        // The outcome depends on which side the name stands. As the set to delete or rename it has
        // no folder, so there is nothing to do and the folder half succeeds; as the new name it is
        // refused.
        EXPECT_TRUE(deleteSet(program, name, store).folder) << name.toStdString();
        EXPECT_FALSE(renameSet(program, QStringLiteral("diary"), name, store).folder) << name.toStdString();
        EXPECT_TRUE(renameSet(program, name, QStringLiteral("moved"), store).folder) << name.toStdString();
    }
    EXPECT_EQ(everythingIn(program), before);
    EXPECT_EQ(store.entries, entries({{"diary", "pw"}, {"travel", "other"}}));
}

// Once, a hand-written SetList.txt line "../other/diary", renamed in the set
// list window, moved the stored password of a set folder outside the
// program folder, and a later Delete erased it.
TEST(SetNamesOutsideTheProgramFolder, leadToNoFolderAndNoStoredPassword)
{
    TempFolder folder;
    const fs::path program = folder / "program";
    // This is where "../other/diary" leads when it is joined to the program folder.
    const fs::path outside = folder / "other" / "diary";
    fs::create_directories(program);
    fs::create_directories(outside / "200404");
    writeFileBytes(outside / "200404" / "3.qhs", "t\r\nb");
    MemoryCredentialStore store;
    store.entries[credentials::setPasswordKey(outside)] = QStringLiteral("outside pw");
    // An empty name or "." would point to the program folder itself, so an entry under that key
    // shows whether such a name reaches the store.
    store.entries[credentials::setPasswordKey(program)] = QStringLiteral("not a set's");
    const std::map<QString, QString> storeBefore = store.entries;
    const std::set<std::string> before = everythingIn(folder.path());
    const QString handWritten = QStringLiteral("../other/diary");

    const SetChange renamed = renameSet(program, handWritten, QStringLiteral("diary"), store);
    EXPECT_TRUE(renamed.folder && renamed.password);
    // "diary" is the name the outside password would have been moved to by the rename above, so
    // this delete would erase it if the rename had taken it along.
    const SetChange deleted = deleteSet(program, QStringLiteral("diary"), store);
    EXPECT_TRUE(deleted.folder && deleted.password);
    EXPECT_TRUE(deleteSet(program, handWritten, store).folder);
    // The opposite direction is refused, because here the name outside the program folder is the
    // target.
    EXPECT_FALSE(renameSet(program, QStringLiteral("diary"), handWritten, store).folder);

    for (const QString &name : {handWritten, QString(), QStringLiteral(".."), QStringLiteral(".")}) {
        // The password functions are called directly to show that they turn such names away
        // themselves, on either side of a move, and do not depend on renameSet or deleteSet to do
        // it.
        EXPECT_FALSE(moveSetPassword(store, program, name, QStringLiteral("diary"))) << name.toStdString();
        EXPECT_FALSE(moveSetPassword(store, program, QStringLiteral("diary"), name)) << name.toStdString();
        EXPECT_FALSE(removeSetPassword(store, program, name)) << name.toStdString();
    }

    EXPECT_EQ(store.entries, storeBefore);
    // Equal entries alone would not reveal a value written and then put back, so the write count
    // must be zero too. The entries planted above went straight into the map and are not counted.
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(everythingIn(folder.path()), before);
}

}  // namespace
