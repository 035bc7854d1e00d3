#include "settings/FtpSettingsKeeper.h"
#include "text/windows/FileReasons.h"
#include "settings/windows/FtpSettingsMessages.h"

#include "support/MemoryCredentialStore.h"
#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>

// The FTP settings keeper over a credential store that fails: what it
// keeps, what it writes, and what it has the person told. With the real
// keyring: FtpSettingsKeeperTest and NoCredentialStoreTest.
namespace vorendel::settings {
namespace {

using tests::MemoryCredentialStore;
using tests::readFileBytes;
using tests::writeFileBytes;
namespace fs = std::filesystem;

const Failure StoreFailure = peerFailure(Problem::Keyring, QStringLiteral("locked"));
const QString StoreReason = QStringLiteral("パスワードの保管場所（キーリング）を使えません：locked");
const QString KeptForThisRun =
    StoreReason + QStringLiteral("\r\nFTPのパスワードはこの実行の間だけ保持され、保存されません。");
// The ending for a password that was already in the file. The other text, KeptForThisRun, is for
// one that will be lost when the run ends.
const QString Line5Kept = StoreReason + QStringLiteral("\r\nFTP.cfg の5行目にあったパスワードは、そのまま残してあります。");
const QByteArray EmptyLine5("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\nAutoUpload = OFF\r\n");
// Agrees with EmptyLine5 in all but the password, which the file never shows.
const FtpSettings Used{true, QStringLiteral("ftp://h"), QStringLiteral("/d"), QStringLiteral("n"), QStringLiteral("pw"), false};

class KeeperWithFailingStore : public ::testing::Test {
protected:
    // The same key the keeper uses for this folder, so a test can place an entry beforehand and
    // find the keeper's own entry afterwards.
    QString key() const { return credentials::setPasswordKey(folder.path()); }
    fs::path ftpCfg() const { return folder / "FTP.cfg"; }

    tests::TempFolder folder;
    MemoryCredentialStore store;
    // Built from the folder and the store, so it has to be declared after both.
    FtpSettingsKeeper keeper{folder.path(), store};
    FtpSettings settings;
};

TEST_F(KeeperWithFailingStore, anUnreadableStoreAtOpening_isToldOnceAndItsPasswordIsNotOverwrittenByNothing)
{
    // The entry exists but cannot be read, which the keeper must not confuse with a set that has
    // no password.
    store.entries[key()] = QStringLiteral("kept");
    store.readFails = StoreFailure;
    writeFileBytes(ftpCfg(), EmptyLine5);

    const FtpKeepingReport opening = keeper.load(settings);
    EXPECT_EQ(storeProblemText(opening), KeptForThisRun);
    EXPECT_EQ(fileProblemText(opening), QString());
    EXPECT_EQ(settings, (FtpSettings{true, QStringLiteral("ftp://h"), QStringLiteral("/d"), QStringLiteral("n"), {}, false}));

    const FtpKeepingReport closing = keeper.save(settings);
    EXPECT_EQ(storeProblemText(closing), QString()) << "told once only";
    // The password in the record is empty only because the reading failed. Writing it would
    // replace "kept" with nothing, so the store is not written to at all.
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(store.entries[key()], QStringLiteral("kept"));
    EXPECT_EQ(readFileBytes(ftpCfg()), EmptyLine5);
}

TEST_F(KeeperWithFailingStore, aPasswordTypedAfterAnUnreadableOpening_isThePersonsChoiceAndStored)
{
    store.entries[key()] = QStringLiteral("kept");
    store.readFails = StoreFailure;
    writeFileBytes(ftpCfg(), EmptyLine5);
    (void)keeper.load(settings);

    // Now the password differs from the empty one that load left, which marks it as typed. Only
    // the reading fails here, so the write goes through and replaces "kept".
    settings.Password = QStringLiteral("new");
    EXPECT_EQ(storeProblemText(keeper.save(settings)), QString());
    EXPECT_EQ(store.entries[key()], QStringLiteral("new"));
}

TEST_F(KeeperWithFailingStore, aStoreThatCannotBeWritten_keepsThePasswordForTheRunOnlyAndIsToldOnce)
{
    store.writeFails = StoreFailure;
    (void)keeper.load(settings);

    const FtpKeepingReport closing = keeper.save(Used);
    EXPECT_EQ(storeProblemText(closing), KeptForThisRun);
    EXPECT_EQ(fileProblemText(closing), QString());
    EXPECT_EQ(readFileBytes(ftpCfg()), QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\nAutoUpload = OFF\r\n"));
    EXPECT_TRUE(store.entries.empty());

    EXPECT_EQ(storeProblemText(keeper.save(Used)), QString()) << "told once only";
    // The second closing tries the store again, and failed attempts count too; only the message is
    // not repeated.
    EXPECT_EQ(store.writes, 2);
}

TEST_F(KeeperWithFailingStore, aPasswordFromLine5StaysThereWhileTheStoreCannotTakeIt)
{
    const QByteArray fromElsewhere("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\nold pw\r\nAutoUpload = ON\r\n");
    writeFileBytes(ftpCfg(), fromElsewhere);
    store.readFails = StoreFailure;
    store.writeFails = StoreFailure;

    EXPECT_EQ(storeProblemText(keeper.load(settings)), QString()) << "line 5 needs no store";
    EXPECT_EQ(store.reads, 0);
    EXPECT_EQ(settings.Password, QStringLiteral("old pw"));
    // This password stood in the file before the run, so leaving it there loses nothing, and the
    // message says so instead of announcing that it will be forgotten.
    EXPECT_EQ(storeProblemText(keeper.save(settings)), Line5Kept);
    EXPECT_EQ(readFileBytes(ftpCfg()), fromElsewhere);

    // A new password typed in the run never reaches the file.
    settings.Password = QStringLiteral("new pw");
    (void)keeper.save(settings);
    EXPECT_EQ(readFileBytes(ftpCfg()), QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\nAutoUpload = ON\r\n"));
}

TEST_F(KeeperWithFailingStore, aSetThatNeverUsedTheUpload_neverAsksTheStore)
{
    // With all three operations failing, any use of the store would show up as a message as well
    // as in the counts.
    store.readFails = StoreFailure;
    store.writeFails = StoreFailure;
    store.removeFails = StoreFailure;

    const FtpKeepingReport opening = keeper.load(settings);
    settings.AutoUpload = true;
    settings.Password = QStringLiteral("typed but not used");
    const FtpKeepingReport closing = keeper.save(settings);

    EXPECT_EQ(storeProblemText(opening) + storeProblemText(closing), QString());
    EXPECT_EQ(store.reads + store.writes + store.removals, 0);
    EXPECT_FALSE(fs::exists(ftpCfg()));
}

TEST_F(KeeperWithFailingStore, aFileThatCannotBeWrittenIsToldBesideTheStore)
{
    // A directory with something in it stands where the file should go, so no file can be written
    // or moved there.
    fs::create_directories(ftpCfg() / "inside");
    store.writeFails = StoreFailure;

    const FtpKeepingReport closing = keeper.save(Used);

    EXPECT_EQ(storeProblemText(closing), KeptForThisRun);
    // Only the beginning is compared; the system's reason follows the colon.
    EXPECT_TRUE(fileProblemText(closing).startsWith(QStringLiteral("FTP設定 FTP.cfg を保存できませんでした。\r\n") +
                                               QString::fromStdString(ftpCfg().string()) + QStringLiteral(": ")))
        << fileProblemText(closing).toStdString();
}

// The reading cannot vouch for the password stored with the file either:
// the closing touches neither, whatever the record holds by then.
TEST_F(KeeperWithFailingStore, anFtpCfgThatCannotBeRead_isToldOnceAndNeitherItNorTheStoreIsTouched)
{
    const tests::OrdinaryFileAccess asAPerson;
    const tests::UnreadableFile &writeOnly = tests::everyUnreadableFile().front();
    writeOnly.make(ftpCfg(), EmptyLine5);
    store.entries[key()] = QStringLiteral("kept");

    const FtpKeepingReport opening = keeper.load(settings);
    EXPECT_EQ(settings, FtpSettings{});
    EXPECT_EQ(storeProblemText(opening), QString());
    EXPECT_EQ(fileProblemText(opening),
              QStringLiteral("FTP設定 FTP.cfg を読めませんでした。FTP設定は空のまま始めます。\r\n"
                             "FTP.cfg は消さずにそのまま残し、終了するときにも書き換えません"
                             "（この実行中に変えたFTP設定とパスワードは保存されません）。\r\n") +
                  vorendel::text::failureReason(vorendel::systemFailure(ftpCfg(), EACCES)));

    // Used has the upload on and a password, which would otherwise be saved. The keeper still
    // holds back, because its opening could not read the file.
    const FtpKeepingReport closing = keeper.save(Used);
    EXPECT_EQ(storeProblemText(closing) + fileProblemText(closing), QString()) << "told once only";
    EXPECT_EQ(store.reads + store.writes + store.removals, 0);
    EXPECT_EQ(store.entries[key()], QStringLiteral("kept"));
    EXPECT_TRUE(writeOnly.isAsMade(ftpCfg(), EmptyLine5));
}

}  // namespace
}  // namespace vorendel::settings
