/*
 * Checks the password store against a real secret service, and the functions that keep a set's
 * password in step with its folder. Keys come from setPasswordKey and depend on the folder's
 * location, so a fresh temporary folder for each test keeps the entries apart. Writes, moves and
 * removals go through the store, and what is left is read back through one helper that separates
 * no entry from an empty password.
 */
#include "credentials/KeychainCredentialStore.h"
#include "support/FailureText.h"
#include "sets/SetPasswords.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vorendel;
using namespace vorendel::credentials;
using namespace vorendel::sets;
using vorendel::tests::TempFolder;
namespace fs = std::filesystem;

// Against the Secret Service of the test session (tools/with-test-services).
namespace {

// Gives the password, or nullopt if there is none. A failed read also gives nullopt, but it marks
// the test as failed first, so it cannot pass for an absent entry. The failure text is built only
// when the expectation fails, so failure() is not asked of a good result.
std::optional<QString> stored(const credentials::CredentialStore &store, const QString &key)
{
    Result<std::optional<QString>> read = store.read(key);
    EXPECT_TRUE(read) << vorendel::failureText(read.failure());
    return read ? read.value() : std::nullopt;
}

class CredentialStoreTest : public ::testing::Test {
protected:
    // Keys inside a fresh folder, so parallel runs never meet.
    QString key(const char *name) const { return setPasswordKey(m_folder / name); }

    TempFolder m_folder;
    credentials::KeychainCredentialStore m_store;
};

TEST_F(CredentialStoreTest, keepsASecretUnderItsKeyAndTellsAnEmptyOneFromNone)
{
    EXPECT_EQ(stored(m_store, key("a")), std::nullopt);
    ASSERT_TRUE(m_store.write(key("a"), QStringLiteral("ぱす word")));
    EXPECT_EQ(stored(m_store, key("a")), QStringLiteral("ぱす word"));
    // An empty password is an entry of its own: the read afterwards has to give an empty string
    // and not nullopt.
    ASSERT_TRUE(m_store.write(key("a"), QString()));
    EXPECT_EQ(stored(m_store, key("a")), QString());
    EXPECT_EQ(stored(m_store, key("b")), std::nullopt);
    // The same key under another service name finds nothing, so the service name is part of what
    // identifies an entry.
    EXPECT_EQ(stored(credentials::KeychainCredentialStore(QStringLiteral("another service")), key("a")), std::nullopt);
}

TEST_F(CredentialStoreTest, removeLeavesNoEntryAndSucceedsWhenThereIsNone)
{
    ASSERT_TRUE(m_store.write(key("a"), QStringLiteral("pw")));
    EXPECT_TRUE(m_store.remove(key("a")));
    EXPECT_EQ(stored(m_store, key("a")), std::nullopt);
    // The second removal finds no entry and still succeeds, so callers may remove without looking
    // first.
    EXPECT_TRUE(m_store.remove(key("a")));
}

TEST_F(CredentialStoreTest, moveCarriesTheEntryOrItsAbsence)
{
    ASSERT_TRUE(m_store.write(key("old"), QStringLiteral("pw")));
    ASSERT_TRUE(m_store.move(key("old"), key("new")));
    EXPECT_EQ(stored(m_store, key("old")), std::nullopt);
    EXPECT_EQ(stored(m_store, key("new")), QStringLiteral("pw"));

    // A set without a password takes none to its new name, not an old one left there.
    ASSERT_TRUE(m_store.move(key("none"), key("new")));
    EXPECT_EQ(stored(m_store, key("new")), std::nullopt);
}

// The folder is renamed or deleted first and the password follows. At that moment the old folder
// no longer exists, so its key has to come out the same as when the password was written.
TEST_F(CredentialStoreTest, setEntriesFollowRenameAndDeleteOfTheSetFolder)
{
    const fs::path programFolder = m_folder.path();
    fs::create_directory(programFolder / "日記");
    ASSERT_TRUE(m_store.write(setPasswordKey(programFolder / "日記"), QStringLiteral("pw")));
    fs::rename(programFolder / "日記", programFolder / "旅行");

    ASSERT_TRUE(moveSetPassword(m_store, programFolder, QStringLiteral("日記"), QStringLiteral("旅行")));
    EXPECT_EQ(stored(m_store, setPasswordKey(programFolder / "旅行")), QStringLiteral("pw"));
    EXPECT_EQ(stored(m_store, setPasswordKey(programFolder / "日記")), std::nullopt);

    fs::remove_all(programFolder / "旅行");
    ASSERT_TRUE(removeSetPassword(m_store, programFolder, QStringLiteral("旅行")));
    EXPECT_EQ(stored(m_store, setPasswordKey(programFolder / "旅行")), std::nullopt);
}

TEST(setPasswordKey, namesTheFolderTheSameWayHoweverThePathIsWritten)
{
    TempFolder folder;
    fs::create_directory(folder / "set");
    fs::create_directory_symlink(folder.path(), folder / "link");
    const QString key = setPasswordKey(folder / "set");
    EXPECT_EQ(setPasswordKey(folder.path() / "set" / ""), key);
    // The folder x does not exist; it is cancelled by the two dots after it, so the path still
    // leads to set.
    EXPECT_EQ(setPasswordKey(folder.path() / "." / "x" / ".." / "set"), key);
    EXPECT_EQ(setPasswordKey(folder / "link" / "set"), key);
    // Nothing named gone exists, yet the link before it is resolved. Without that, a deleted set
    // reached through a link would get another key and its password would stay behind.
    EXPECT_EQ(setPasswordKey(folder / "link" / "gone"), setPasswordKey(folder / "gone"));
    EXPECT_NE(setPasswordKey(folder / "other"), key);
}

}  // namespace
