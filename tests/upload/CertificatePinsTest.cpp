/*
 * Checks the file behind CertificatePins: trust() writes a line of server, space and pin, and
 * pinFor() reads it back from the same path. The second test repeats this with each kind of
 * unreadable file, where pinFor() finds nothing and trust() reports the failure.
 */
#include "upload/CertificatePins.h"

#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"

#include <gtest/gtest.h>

namespace vorendel::upload {
namespace {

const QByteArray Server = "ftp://127.0.0.1:2121";
const QByteArray Pin = "sha256//47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=";

TEST(CertificatePins, areKeptOneServerALineAndFoundAgain)
{
    tests::TempFolder set;
    const CertificatePins pins(set / CertificatePinsFileName);
    // Nothing has been trusted yet, so a server without an entry must give no pin.
    EXPECT_FALSE(pins.pinFor(Server));
    ASSERT_TRUE(pins.trust(Server, Pin));
    EXPECT_EQ(tests::readFileBytes(set / CertificatePinsFileName), Server + ' ' + Pin + '\n');
    EXPECT_EQ(pins.pinFor(Server), Pin);
}

// A pin file that cannot be read holds no pin, and trusting a server
// then leaves it as it was rather than writing over it.
class UnreadablePins : public ::testing::TestWithParam<tests::UnreadableFile> {};

TEST_P(UnreadablePins, holdNoPinAndAreNeverWrittenOver)
{
    tests::TempFolder set;
    const tests::OrdinaryFileAccess asAPerson;
    const std::filesystem::path file = set / CertificatePinsFileName;
    const QByteArray bytes = Server + ' ' + Pin + '\n';
    GetParam().make(file, bytes);
    const CertificatePins pins(file);

    EXPECT_FALSE(pins.pinFor(Server));
    // Another server is trusted here, so a trust() that went on without the old content would lose
    // the line of the first one.
    EXPECT_EQ(pins.trust("ftp://other:21", Pin).failure(), GetParam().failureAt(file));
    EXPECT_TRUE(GetParam().isAsMade(file, bytes));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UnreadablePins, ::testing::ValuesIn(tests::everyUnreadableFile()),
                         tests::UnreadableFileName());

}  // namespace
}  // namespace vorendel::upload
