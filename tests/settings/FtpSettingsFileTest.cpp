/*
 * Pins down how the six lines of FTP.cfg are written and read: the upload flag, URL, directory,
 * user name, password and automatic-upload flag. Most tests put raw bytes into a temporary folder,
 * run readFtpSettingsFile with a StoredPassword as its password source, and then compare the
 * record, the outcome and how often the source was asked. The parameterised suites separate three
 * results: a flag line that is merely not recognised, a file that ends too early and is deleted,
 * and a file that cannot be read and is left alone.
 */
#include "settings/FtpSettingsFile.h"

#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vorendel;
using namespace vorendel::settings;
using vorendel::tests::TempFolder;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
using vorendel::tests::everyUnreadableFile;
using vorendel::tests::OrdinaryFileAccess;
using vorendel::tests::UnreadableFile;
using vorendel::tests::UnreadableFileName;
namespace fs = std::filesystem;

namespace {

// A password source that records whether it was asked.
struct StoredPassword {
    QString value = QStringLiteral("from-the-store");
    int asked = 0;
    std::function<QString()> source()
    {
        // The lambda holds a pointer to this object, so the object has to outlive the reading; in
        // return the count ends up where the test can look at it.
        return [this] {
            ++asked;
            return value;
        };
    }
};

// The password is there to show that it stays out of the file, the Japanese directory to show that
// the text is encoded as cp932.
const FtpSettings Typical{true, QStringLiteral("ftp://example.jp"), QStringLiteral("/public_html/日記"),
                          QStringLiteral("taro"), QStringLiteral("secret"), false};

TEST(FtpSettingsFile, savesSixLinesWithAnEmptyPasswordLineByteForByte)
{
    TempFolder folder;
    ASSERT_TRUE(writeFtpSettingsFile(folder.path(), Typical));
    EXPECT_EQ(readFileBytes(folder / "FTP.cfg"),
              cp932("UseFTP = ON\r\nftp://example.jp\r\n/public_html/日記\r\ntaro\r\n\r\nAutoUpload = OFF\r\n"));

    // Empty fields still take up their line, so later fields keep their number: directory, user
    // name and password give three empty lines between " a " and the flag. The blanks around "a"
    // are written as they are.
    FtpSettings off{false, QStringLiteral(" a "), {}, {}, QStringLiteral("x"), true};
    ASSERT_TRUE(writeFtpSettingsFile(folder.path(), off));
    EXPECT_EQ(readFileBytes(folder / "FTP.cfg"), QByteArray("UseFTP = OFF\r\n a \r\n\r\n\r\n\r\nAutoUpload = ON\r\n"));
}

TEST(FtpSettingsFile, readsWhatItSavedWithThePasswordFromTheStore)
{
    TempFolder folder;
    ASSERT_TRUE(writeFtpSettingsFile(folder.path(), Typical));
    StoredPassword stored{QStringLiteral("secret")};
    FtpSettings read;
    const FtpSettingsRead outcome = readFtpSettingsFile(folder.path(), read, stored.source());
    EXPECT_EQ(read, Typical);
    EXPECT_EQ(stored.asked, 1);
    EXPECT_TRUE(outcome.fileFound);
    EXPECT_FALSE(outcome.passwordFromFile);
    EXPECT_FALSE(outcome.damaged);
}

TEST(FtpSettingsFile, textsAreKeptAsTypedWithBlanksAndNoTrimming)
{
    TempFolder folder;
    writeFileBytes(folder / "FTP.cfg", cp932("UseFTP = ON\r\n  ftp://h  \r\n 日 記 \r\n\tuser\r\n\r\nAutoUpload = ON\r\n"));
    StoredPassword stored;
    FtpSettings read;
    (void)readFtpSettingsFile(folder.path(), read, stored.source());
    EXPECT_EQ(read.URL, QStringLiteral("  ftp://h  "));
    EXPECT_EQ(read.Directory, QStringLiteral(" 日 記 "));
    EXPECT_EQ(read.UserName, QStringLiteral("\tuser"));
}

struct FlagCase {
    // Used as the suffix of the test name, so it has to be unique in its suite and made of
    // letters, digits and underscores only.
    const char *name;
    const char *line1;
    const char *line6;
    bool useFtp;
    bool autoUpload;
};

// GoogleTest finds this by argument-dependent lookup and shows the name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const FlagCase &c, std::ostream *os)
{
    *os << c.name;
}

class FtpFlagLines : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FtpFlagLines, areOnOnlyForTheExactWholeLine)
{
    TempFolder folder;
    const FlagCase &c = GetParam();
    writeFileBytes(folder / "FTP.cfg", QByteArray(c.line1) + "\r\nu\r\nd\r\nn\r\n\r\n" + c.line6 + "\r\n");
    StoredPassword stored;
    FtpSettings read;
    const FtpSettingsRead outcome = readFtpSettingsFile(folder.path(), read, stored.source());
    EXPECT_EQ(read.UseFTP, c.useFtp);
    EXPECT_EQ(read.AutoUpload, c.autoUpload);
    // A flag line with unexpected words means "off" and does not count as damage, so the file is
    // not treated like one cut short.
    EXPECT_FALSE(outcome.damaged);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FtpFlagLines,
    ::testing::Values(FlagCase{"exactOn", "UseFTP = ON", "AutoUpload = ON", true, true},
                      FlagCase{"exactOff", "UseFTP = OFF", "AutoUpload = OFF", false, false},
                      FlagCase{"letterCase", "usefTP = ON", "AutoUpload = on", false, false},
                      FlagCase{"spacing", "UseFTP=ON", "AutoUpload  = ON", false, false},
                      FlagCase{"trailingBlanks", "UseFTP = ON ", "AutoUpload = ON\t", false, false},
                      FlagCase{"leadingBlanks", " UseFTP = ON", " AutoUpload = ON", false, false},
                      FlagCase{"emptyLine6", "UseFTP = ON", "", true, false},
                      FlagCase{"emptyLine1", "", "AutoUpload = ON", false, true},
                      FlagCase{"otherWords", "UseFTP = YES", "AutoUpload = 1", false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FtpSettingsFile, aNonEmptyLine5IsThePasswordAndTheStoreIsNotAsked)
{
    TempFolder folder;
    // The blanks around "p w" belong to the password and have to come through untrimmed.
    writeFileBytes(folder / "FTP.cfg", QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n p w \r\nAutoUpload = OFF\r\n"));
    StoredPassword stored;
    FtpSettings read;
    const FtpSettingsRead outcome = readFtpSettingsFile(folder.path(), read, stored.source());
    EXPECT_EQ(read.Password, QStringLiteral(" p w "));
    EXPECT_TRUE(outcome.passwordFromFile);
    EXPECT_EQ(stored.asked, 0);
}

TEST(FtpSettingsFile, aMissingFileKeepsTheRecordAndAsksNothing)
{
    TempFolder folder;
    StoredPassword stored;
    FtpSettings read;
    const FtpSettingsRead outcome = readFtpSettingsFile(folder.path(), read, stored.source());
    EXPECT_EQ(read, FtpSettings{});
    EXPECT_FALSE(outcome.fileFound);
    EXPECT_FALSE(outcome.damaged);
    EXPECT_EQ(stored.asked, 0);
    // Reading must not create the file, since its mere existence makes shouldSaveFtpSettings say
    // yes later.
    EXPECT_FALSE(fs::exists(folder / "FTP.cfg"));
}

TEST(FtpSettingsFile, moreThanSixLinesReadAsSix)
{
    TempFolder folder;
    writeFileBytes(folder / "FTP.cfg",
                   QByteArray("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\nAutoUpload = ON\r\nUseFTP = OFF\r\nextra\r\n"));
    StoredPassword stored;
    FtpSettings read;
    const FtpSettingsRead outcome = readFtpSettingsFile(folder.path(), read, stored.source());
    EXPECT_EQ(read, (FtpSettings{true, QStringLiteral("ftp://h"), QStringLiteral("/d"), QStringLiteral("n"),
                                 QStringLiteral("from-the-store"), true}));
    EXPECT_FALSE(outcome.damaged);
    EXPECT_TRUE(fs::exists(folder / "FTP.cfg"));
}

struct ShortFileCase {
    const char *name;
    QByteArray bytes;
    FtpSettings expected;
    int storeAsked;
};

void PrintTo(const ShortFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShortFtpFile : public ::testing::TestWithParam<ShortFileCase> {};

// Reading stops where the file ends: what was read stays, the rest keeps
// its default, and the file is deleted.
TEST_P(ShortFtpFile, keepsTheFieldsReadAndIsDeleted)
{
    TempFolder folder;
    const ShortFileCase &c = GetParam();
    writeFileBytes(folder / "FTP.cfg", c.bytes);
    StoredPassword stored;
    FtpSettings read;
    const FtpSettingsRead outcome = readFtpSettingsFile(folder.path(), read, stored.source());
    EXPECT_EQ(read, c.expected);
    EXPECT_EQ(stored.asked, c.storeAsked);
    EXPECT_TRUE(outcome.damaged);
    // The deletion is checked twice: as the outcome reports it, and on the disk.
    EXPECT_TRUE(outcome.deletion);
    EXPECT_FALSE(fs::exists(folder / "FTP.cfg"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ShortFtpFile,
    ::testing::Values(
        ShortFileCase{"fiveLines", "UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\npw\r\n",
                      {true, QStringLiteral("ftp://h"), QStringLiteral("/d"), QStringLiteral("n"), QStringLiteral("pw"),
                       false},
                      0},
        ShortFileCase{"fiveLinesEmptyPassword", "UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\n",
                      {true, QStringLiteral("ftp://h"), QStringLiteral("/d"), QStringLiteral("n"),
                       QStringLiteral("from-the-store"), false},
                      1},
        ShortFileCase{"twoLines", "UseFTP = ON\r\nftp://h", {true, QStringLiteral("ftp://h"), {}, {}, {}, false}, 0},
        ShortFileCase{"empty", "", {}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

class UnreadableFtpFile : public ::testing::TestWithParam<UnreadableFile> {};

// Once, a FTP.cfg that could not be read was deleted, and the person's
// settings with it. Now it stays as it is, and the reading says why.
TEST_P(UnreadableFtpFile, givesTheDefaultsAndTheReasonAndIsLeftAsItIs)
{
    TempFolder folder;
    // Kept in scope to the end of the test, so that it covers making, reading and checking the
    // file.
    const OrdinaryFileAccess asAPerson;
    const QByteArray bytes("UseFTP = ON\r\nftp://h\r\n/d\r\nn\r\n\r\nAutoUpload = ON\r\n");
    GetParam().make(folder / "FTP.cfg", bytes);
    StoredPassword stored;
    FtpSettings read;
    const FtpSettingsRead outcome = readFtpSettingsFile(folder.path(), read, stored.source());
    // The file was made with UseFTP = ON, so a default record shows that nothing of it got
    // through.
    EXPECT_EQ(read, FtpSettings{});
    EXPECT_TRUE(outcome.fileFound);
    EXPECT_EQ(outcome.reading.failure(), GetParam().failureAt(folder / "FTP.cfg"));
    EXPECT_FALSE(outcome.damaged);
    EXPECT_EQ(stored.asked, 0);
    EXPECT_TRUE(GetParam().isAsMade(folder / "FTP.cfg", bytes));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UnreadableFtpFile, ::testing::ValuesIn(everyUnreadableFile()),
                         UnreadableFileName());

TEST(FtpSettingsFile, isSavedOnlyWhenTheUploadIsUsedOrTheFileExists)
{
    TempFolder folder;
    FtpSettings off;
    // AutoUpload alone is no reason to save; only UseFTP or an existing file is.
    off.AutoUpload = true;
    EXPECT_FALSE(shouldSaveFtpSettings(folder.path(), off));
    FtpSettings on;
    on.UseFTP = true;
    EXPECT_TRUE(shouldSaveFtpSettings(folder.path(), on));
    // One line is enough here: the file's existence decides, not whether it is whole. The same
    // record that was refused above is now to be saved.
    writeFileBytes(folder / "FTP.cfg", "UseFTP = ON\r\n");
    EXPECT_TRUE(shouldSaveFtpSettings(folder.path(), off));
}

}  // namespace
