#include "upload/PageReplacement.h"

#include <gtest/gtest.h>

namespace vorendel::upload {
namespace {

TEST(PageReplacement, ftpRenamesInTheDirectoryOfTheTransfer)
{
    EXPECT_EQ(temporaryPageName(QStringLiteral("202405.html")), QStringLiteral(".202405.html.vorendel-part"));
    EXPECT_EQ(pageReplacementCommands({Transport::FtpExplicitTls, "ftp://h"}, QStringLiteral("../www"), QStringLiteral("五月 の頁.html")),
              (QByteArrayList{"RNFR .五月 の頁.html.vorendel-part", "RNTO 五月 の頁.html"}));
}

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
