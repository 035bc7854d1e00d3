#include "upload/PageReplacement.h"

#include "upload/PageModes.h"

#include <gtest/gtest.h>

namespace vorendel::upload {
namespace {

TEST(PageReplacement, ftpRenamesInTheDirectoryOfTheTransfer)
{
    EXPECT_EQ(temporaryPageName(QStringLiteral("202405.html")), QStringLiteral(".202405.html.vorendel-part"));
    EXPECT_EQ(pageReplacementCommands({Transport::FtpExplicitTls, "ftp://h"}, QStringLiteral("../www"), QStringLiteral("五月 の頁.html")),
              (QByteArrayList{"RNFR .五月 の頁.html.vorendel-part", "RNTO 五月 の頁.html"}));
}

TEST(PageReplacement, givesThePartFileTheModeOfThePageItReplacesBeforeTheRename)
{
    EXPECT_EQ(pageReplacementCommands({Transport::Ftp, "ftp://h"}, QStringLiteral("www"), QStringLiteral("a b.html"), 0644),
              (QByteArrayList{"*SITE CHMOD 644 .a b.html.vorendel-part", "RNFR .a b.html.vorendel-part", "RNTO a b.html"}));
    EXPECT_EQ(pageReplacementCommands({Transport::Sftp, "sftp://h"}, QStringLiteral("www"), QStringLiteral("a.html"), 02750),
              (QByteArrayList{"*chmod 2750 \"www/.a.html.vorendel-part\"", "*rm \"www/a.html\"",
                              "rename \"www/.a.html.vorendel-part\" \"www/a.html\""}));
}

struct ListingCase {
    const char *listing;
    bool listed;
    int mode;  // -1: none read
};

class PageListings : public ::testing::TestWithParam<ListingCase> {};

TEST_P(PageListings, tellWhetherThePageIsThereAndItsMode)
{
    const ListedPage page = listedPage(GetParam().listing, QStringLiteral("my page.html"));
    EXPECT_EQ(page.listed, GetParam().listed);
    EXPECT_EQ(page.mode, GetParam().mode < 0 ? std::nullopt : std::optional<int>(GetParam().mode));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PageListings,
    ::testing::Values(ListingCase{"-rw-r--r--    1 1001     1001           4 May 01 10:00 my page.html\r\n", true, 0644},
                      ListingCase{"-rw-r-----    1 u g 4 May  1  2023 other.html\n"
                                  "-rw-r-----    1 u g 4 May  1  2023 my page.html\n", true, 0640},
                      ListingCase{"-rwsr-S--T    1 u g 4 May  1 10:00 my page.html", true, 07740},
                      ListingCase{"-rw-r--r--+   1 u g 4 May  1 10:00 my page.html", true, 0644},
                      ListingCase{"-??????????   1 u g 4 May  1 10:00 my page.html", true, -1},
                      ListingCase{"drwxr-xr-x    2 u g 4 May  1 10:00 my page.html", false, -1},
                      ListingCase{"-rw-r--r--    1 u g 4 May  1 10:00 page.html", false, -1},
                      ListingCase{"", false, -1}));

TEST(PageModes, mlstFactsAndFeaturesAreReadInAnyCase)
{
    EXPECT_EQ(mlstMode(" type=file;UNIX.mode=0640;size=4; p.html\r\n"), std::optional<int>(0640));
    EXPECT_EQ(mlstMode(" unix.mode=644; p.html"), std::optional<int>(0644));
    EXPECT_EQ(mlstMode(" type=file;size=4; unix.mode=0644"), std::nullopt) << "a name is no fact";
    EXPECT_EQ(mlstMode("250 unix.mode=0644;"), std::nullopt) << "only the facts line starts with a blank";
    EXPECT_EQ(mlstMode(" unix.mode=9;"), std::nullopt);
    EXPECT_TRUE(offersMlst(" MLST type*;perm*;size*;modify*;unix.mode;\r\n"));
    EXPECT_TRUE(offersMlst(" mlst"));
    EXPECT_FALSE(offersMlst(" MLSD"));
    EXPECT_FALSE(offersMlst("211-Features:"));
}

struct MlstModeCase {
    const char *factLine;
    int mode;  // -1: no mode read
};

class MlstModes : public ::testing::TestWithParam<MlstModeCase> {};

TEST_P(MlstModes, areReadAsOctalWithOrWithoutTheirPrefix)
{
    const std::optional<int> expected = GetParam().mode < 0 ? std::nullopt : std::optional<int>(GetParam().mode);
    EXPECT_EQ(mlstMode(GetParam().factLine), expected) << GetParam().factLine;
}

INSTANTIATE_TEST_SUITE_P(FactLines, MlstModes,
                         ::testing::Values(MlstModeCase{" unix.mode=0o644; /200404.html\r\n", 0644},
                                           MlstModeCase{" type=file;UNIX.mode=0O640; p.html", 0640},
                                           MlstModeCase{" unix.mode=0o7777; p.html", 07777},
                                           MlstModeCase{" unix.mode=0o; p.html", -1},
                                           MlstModeCase{" unix.mode=0o0o644; p.html", -1},
                                           MlstModeCase{" unix.mode=0o648; p.html", -1},
                                           MlstModeCase{" unix.mode=0x1a4; p.html", -1},
                                           MlstModeCase{" unix.mode=0o10000; p.html", -1}));

struct SftpCase {
    const char *directory;
    const char *name;
    const char *remove;
    const char *rename;
};

class SftpReplacement : public ::testing::TestWithParam<SftpCase> {};

TEST_P(SftpReplacement, removesTheOldPageThenRenamesByThePathFromTheLoginDirectoryOrTheRoot)
{
    const QByteArrayList commands = pageReplacementCommands({Transport::Sftp, "sftp://h"}, QString::fromUtf8(GetParam().directory),
                                                            QString::fromUtf8(GetParam().name));
    EXPECT_EQ(commands, (QByteArrayList{GetParam().remove, GetParam().rename}));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SftpReplacement,
    ::testing::Values(SftpCase{"", "a.html", "*rm \"a.html\"", "rename \".a.html.vorendel-part\" \"a.html\""},
                      SftpCase{"www/", "a.html", "*rm \"www/a.html\"", "rename \"www/.a.html.vorendel-part\" \"www/a.html\""},
                      SftpCase{"/", "a.html", "*rm \"/a.html\"", "rename \"/.a.html.vorendel-part\" \"/a.html\""},
                      SftpCase{"/var/www", "my \"p\".html", "*rm \"/var/www/my \\\"p\\\".html\"",
                               "rename \"/var/www/.my \\\"p\\\".html.vorendel-part\" \"/var/www/my \\\"p\\\".html\""}));

TEST(PageRemoval, namesTheFileAsTheReplacementDoes)
{
    EXPECT_EQ(pageRemovalCommand({Transport::Sftp, "sftp://h"}, QStringLiteral("www"), QStringLiteral(".a b.html.vorendel-part")),
              QByteArray("rm \"www/.a b.html.vorendel-part\""));
    EXPECT_EQ(pageRemovalCommand({Transport::Ftp, "ftp://h"}, QStringLiteral("www"), QStringLiteral(".a.html.vorendel-part")),
              QByteArray("DELE .a.html.vorendel-part"));
}

}  // namespace
}  // namespace vorendel::upload
