#include "credentials/KeychainCredentialStore.h"
#include "settings/FtpSettingsKeeper.h"
#include "settings/windows/FtpSettingsMessages.h"

#include "support/MemoryCredentialStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

// A hand-made FTP.cfg whose line 2 holds "user:password@": the password is
// used, goes to the credential store at the closing and never back into
// the file.
namespace vorendel::settings {
namespace {

using tests::readFileBytes;
using tests::writeFileBytes;

const QByteArray WithPasswordInUrl("UseFTP = ON\r\nftp://taro:sec%20ret@h:2121/x\r\n/d\r\n\r\n\r\nAutoUpload = OFF\r\n");
const QByteArray WithoutIt("UseFTP = ON\r\nftp://h:2121/x\r\n/d\r\ntaro\r\n\r\nAutoUpload = OFF\r\n");

TEST(FtpSettingsUrlPassword, movesToTheStoreAndLeavesLine2AtTheClosing)
{
    tests::TempFolder folder;
    credentials::KeychainCredentialStore store;
    writeFileBytes(folder / "FTP.cfg", WithPasswordInUrl);

    FtpSettingsKeeper keeper(folder.path(), store);
    FtpSettings settings;
    keeper.load(settings);
    EXPECT_EQ(settings, (FtpSettings{true, QStringLiteral("ftp://h:2121/x"), QStringLiteral("/d"), QStringLiteral("taro"),
                                     QStringLiteral("sec ret"), false}));
    const FtpKeepingReport closing = keeper.save(settings);
    EXPECT_TRUE(storeProblemText(closing).isEmpty() && fileProblemText(closing).isEmpty()) << storeProblemText(closing).toStdString();

    EXPECT_EQ(readFileBytes(folder / "FTP.cfg"), WithoutIt);
    const Result<std::optional<QString>> stored = store.read(credentials::setPasswordKey(folder.path()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.value(), QStringLiteral("sec ret"));
}

TEST(FtpSettingsUrlPassword, aStoreThatCannotTakeItKeepsItInLine5NotInTheUrl)
{
    tests::TempFolder folder;
    tests::MemoryCredentialStore store;
    store.writeFails = peerFailure(Problem::Keyring, QStringLiteral("locked"));
    writeFileBytes(folder / "FTP.cfg", WithPasswordInUrl);

    FtpSettingsKeeper keeper(folder.path(), store);
    FtpSettings settings;
    keeper.load(settings);
    keeper.save(settings);

    EXPECT_EQ(readFileBytes(folder / "FTP.cfg"),
              QByteArray("UseFTP = ON\r\nftp://h:2121/x\r\n/d\r\ntaro\r\nsec ret\r\nAutoUpload = OFF\r\n"));
}

}  // namespace
}  // namespace vorendel::settings
