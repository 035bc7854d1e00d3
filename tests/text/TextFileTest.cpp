#include "text/TextFile.h"

#include "support/TempFolder.h"
#include "support/WriteFailures.h"
#include "text/FailingWrites.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace vorendel;
using vorendel::testing::TempFolder;
using vorendel::testing::readFileBytes;
using vorendel::testing::writeFileBytes;
using vorendel::testing::EveryWriteFailure;
using vorendel::testing::WriteFailure;
using vorendel::testing::WriteFailureName;
using vorendel::testing::expectSaveFailsCleanly;
namespace fs = std::filesystem;

namespace {

struct SplitCase {
    const char *name;
    QString text;
    QStringList lines;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const SplitCase &c, std::ostream *out) { *out << c.name; }

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, splitsAtCrLfAndLoneLf)
{
    EXPECT_EQ(textfile::splitLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitLines,
    ::testing::Values(SplitCase{"empty", QString(), {}},
                      SplitCase{"lastLineWithoutEnd", QStringLiteral("a\r\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
                      SplitCase{"finalEndStartsNoLine", QStringLiteral("a\r\n"), {QStringLiteral("a")}},
                      SplitCase{"emptyLinesKept", QStringLiteral("\r\n\r\nx"), {QString(), QString(), QStringLiteral("x")}},
                      SplitCase{"loneLf", QStringLiteral("a\nb\r\n"), {QStringLiteral("a"), QStringLiteral("b")}},
                      SplitCase{"loneCrIsText", QStringLiteral("a\rb"), {QStringLiteral("a\rb")}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextFile, writesCp932BytesExactly)
{
    TempFolder folder;
    ASSERT_TRUE(textfile::writeText(folder / "a.txt", QString::fromUtf8("日記\r\n😀")));
    EXPECT_EQ(readFileBytes(folder / "a.txt"), QByteArray("\x93\xFA\x8B\x4C\r\n&#128512;"));
    Result<QStringList> lines = textfile::readLines(folder / "a.txt");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines.value(), (QStringList{QString::fromUtf8("日記"), QStringLiteral("&#128512;")}));
}

TEST(TextFile, replacesAnExistingFileWholeAndLeavesNoTemporaryFile)
{
    TempFolder folder;
    writeFileBytes(folder / "a.txt", QByteArray(1000, 'x'));
    ASSERT_TRUE(textfile::writeText(folder / "a.txt", QStringLiteral("short")));
    EXPECT_EQ(readFileBytes(folder / "a.txt"), QByteArray("short"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(TextFile, aFailedWriteLeavesTheOldFileIntactAndGivesTheReason)
{
    TempFolder folder;
    writeFileBytes(folder / "a.txt", QByteArray("old"));
    ::chmod((folder / "a.txt").c_str(), 0444);
    Status readOnly = textfile::writeText(folder / "a.txt", QStringLiteral("new"));
    EXPECT_EQ(readOnly.failure(), textfile::systemFailure(folder / "a.txt", EACCES));
    EXPECT_EQ(readOnly.reason(), QString::fromStdString((folder / "a.txt").string()) + QStringLiteral(": ") +
                                     textfile::systemReason(EACCES));
    EXPECT_EQ(readFileBytes(folder / "a.txt"), QByteArray("old"));

    Status missingFolder = textfile::writeText(folder / "gone" / "a.txt", QStringLiteral("new"));
    EXPECT_EQ(missingFolder.failure(), textfile::systemFailure(folder / "gone" / "a.txt", ENOENT));
}

class TextFileWriteFailure : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(TextFileWriteFailure, leavesTheEarlierFileAsItWas)
{
    TempFolder folder;
    writeFileBytes(folder / "a.txt", QByteArray("earlier"));
    expectSaveFailsCleanly(GetParam(), folder / "a.txt",
                                    [&] { return textfile::writeText(folder / "a.txt", QString(5000, QLatin1Char('x'))); });
}

TEST_P(TextFileWriteFailure, ofANewFileLeavesNothingBehind)
{
    TempFolder folder;
    expectSaveFailsCleanly(GetParam(), folder / "a.txt",
                                    [&] { return textfile::writeText(folder / "a.txt", QStringLiteral("new")); });
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, TextFileWriteFailure, ::testing::ValuesIn(EveryWriteFailure()),
                         WriteFailureName());

TEST(FailingWrites, lastAsLongAsTheirGuardAndTheInnermostOneDecides)
{
    TempFolder folder;
    {
        textfile::FailingWrites diskFull(textfile::WriteStep::Write, ENOSPC);
        {
            textfile::FailingWrites refused(textfile::WriteStep::Open, EACCES);
            EXPECT_EQ(textfile::writeText(folder / "a.txt", QStringLiteral("a")).failure().code, EACCES);
            EXPECT_EQ(refused.failedWrites(), 1);
        }
        EXPECT_EQ(textfile::writeText(folder / "a.txt", QStringLiteral("a")).failure().code, ENOSPC);
        EXPECT_EQ(textfile::writeText(folder / "b.txt", QStringLiteral("b")).failure().code, ENOSPC);
        EXPECT_EQ(diskFull.failedWrites(), 2);
    }
    ASSERT_TRUE(textfile::writeText(folder / "a.txt", QStringLiteral("a")));
    EXPECT_EQ(readFileBytes(folder / "a.txt"), QByteArray("a"));
}

TEST(TextFile, keepsThePermissionsOfTheFileItReplaces)
{
    TempFolder folder;
    writeFileBytes(folder / "a.txt", QByteArray("old"));
    ::chmod((folder / "a.txt").c_str(), 0640);
    ASSERT_TRUE(textfile::writeText(folder / "a.txt", QStringLiteral("new")));
    struct stat info {};
    ::stat((folder / "a.txt").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(TextFile, readingAMissingFileOrAFolderFails)
{
    TempFolder folder;
    EXPECT_FALSE(textfile::readLines(folder / "missing.txt"));
    EXPECT_FALSE(textfile::readLines(folder.path()));
}

}  // namespace

TEST(SystemReason, namesTheFailuresOfADiarysFilesInJapaneseAndTheRestInTheSystemsWords)
{
    EXPECT_EQ(vorendel::textfile::systemReason(ENOSPC), QStringLiteral("ディスクに空きがありません"));
    EXPECT_EQ(vorendel::textfile::systemReason(EACCES), QStringLiteral("読み書きが許されていません"));
    EXPECT_EQ(vorendel::textfile::systemReason(ENOENT), QStringLiteral("ファイルかフォルダがありません"));
    EXPECT_EQ(vorendel::textfile::systemReason(EPROTO), QString::fromLocal8Bit(std::strerror(EPROTO)));
}
