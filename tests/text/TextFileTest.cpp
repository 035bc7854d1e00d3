#include "text/TextFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vorendel;
using vorendel::testing::TempFolder;
using vorendel::testing::readFileBytes;
using vorendel::testing::writeFileBytes;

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
    EXPECT_FALSE(readOnly);
    EXPECT_TRUE(readOnly.reason().contains(QStringLiteral("Permission denied"))) << readOnly.reason().toStdString();
    EXPECT_EQ(readFileBytes(folder / "a.txt"), QByteArray("old"));

    Status missingFolder = textfile::writeText(folder / "gone" / "a.txt", QStringLiteral("new"));
    EXPECT_FALSE(missingFolder);
    EXPECT_TRUE(missingFolder.reason().contains(QStringLiteral("No such file or directory")));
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
