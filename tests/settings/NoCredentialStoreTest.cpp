#include "credentials/KeychainCredentialStore.h"
#include "settings/FtpSettingsKeeper.h"
#include "settings/windows/FtpSettingsMessages.h"

#include "settings/FtpSettingsFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vorendel;
using namespace vorendel::settings;
using vorendel::tests::TempFolder;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

// These run with a session bus address that leads nowhere: no store is
// reachable, as on a desktop without a keyring.
namespace {

TEST(NoCredentialStore, everyCallFailsWithAReasonAndNothingIsKeptElsewhere)
{
    TempFolder folder;
    const credentials::KeychainCredentialStore store;
    const QString key = credentials::setPasswordKey(folder.path());
    Result<std::optional<QString>> read = store.read(key);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure().problem, Problem::Keyring);
    EXPECT_FALSE(read.failure().peerText.isEmpty());
    EXPECT_FALSE(store.write(key, QStringLiteral("pw")));
    EXPECT_FALSE(store.remove(key));
    EXPECT_FALSE(store.move(key, key + QStringLiteral("2")));
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(NoCredentialStore, thePasswordIsKeptForTheRunOnlyAndThePersonIsToldOnce)
{
    TempFolder folder;
    const credentials::KeychainCredentialStore store;
    FtpSettingsKeeper keeper(folder.path(), store);
    FtpSettings settings;
    const FtpKeepingReport opening = keeper.load(settings);
    EXPECT_TRUE(storeProblemText(opening).isEmpty()) << "without FTP.cfg the store is not asked";

    settings = {true, QStringLiteral("ftp://h"), QStringLiteral("/d"), QStringLiteral("n"), QStringLiteral("typed"), true};
    const FtpKeepingReport closing = keeper.save(settings);
    EXPECT_TRUE(storeProblemText(closing).contains(QStringLiteral("この実行の間だけ"))) << storeProblemText(closing).toStdString();
    EXPECT_TRUE(fileProblemText(closing).isEmpty());
    EXPECT_EQ(readFileBytes(folder / "FTP.cfg"), QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\nAutoUpload = ON\r\n"));
    EXPECT_TRUE(storeProblemText(keeper.save(settings)).isEmpty()) << "told once only";

    FtpSettingsKeeper nextRun(folder.path(), store);
    FtpSettings reopened;
    const FtpKeepingReport next = nextRun.load(reopened);
    EXPECT_FALSE(storeProblemText(next).isEmpty());
    EXPECT_EQ(reopened.Password, QString());
    EXPECT_EQ(reopened.URL, QStringLiteral("ftp://h"));
    EXPECT_TRUE(storeProblemText(nextRun.save(reopened)).isEmpty()) << "told at opening already";
}

TEST(NoCredentialStore, aPasswordFromLine5StaysThereRatherThanBeingLost)
{
    TempFolder folder;
    const QByteArray fromElsewhere("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\nold pw\r\nAutoUpload = OFF\r\n");
    writeFileBytes(folder / "FTP.cfg", fromElsewhere);
    const credentials::KeychainCredentialStore store;
    FtpSettingsKeeper keeper(folder.path(), store);
    FtpSettings settings;
    EXPECT_TRUE(storeProblemText(keeper.load(settings)).isEmpty()) << "line 5 needs no store";
    EXPECT_EQ(settings.Password, QStringLiteral("old pw"));
    const FtpKeepingReport closing = keeper.save(settings);
    EXPECT_FALSE(storeProblemText(closing).isEmpty());
    EXPECT_EQ(readFileBytes(folder / "FTP.cfg"), fromElsewhere);

    // A new password typed in the run never reaches the file.
    settings.Password = QStringLiteral("new pw");
    (void)keeper.save(settings);
    EXPECT_EQ(readFileBytes(folder / "FTP.cfg"), QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\nAutoUpload = OFF\r\n"));
}

}  // namespace
