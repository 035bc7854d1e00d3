#include "settings/UrlCredentials.h"

#include <gtest/gtest.h>

namespace vorendel::settings {
namespace {

struct Typed {
    const char *url;
    const char *userNameBefore;
    const char *urlAfter;
    const char *userNameAfter;
    const char *passwordAfter;  // the password was "old" before
};

void PrintTo(const Typed &typed, std::ostream *out) { *out << '"' << typed.url << "\", user \"" << typed.userNameBefore << '"'; }

class CredentialsInTheUrl : public ::testing::TestWithParam<Typed> {};

TEST_P(CredentialsInTheUrl, moveIntoTheirFieldsAndLeaveTheRestAsTyped)
{
    FtpSettings settings{true, QString::fromUtf8(GetParam().url), QStringLiteral("www"),
                         QString::fromUtf8(GetParam().userNameBefore), QStringLiteral("old"), false};

    takeCredentialsOutOfUrl(settings);

    EXPECT_EQ(settings.URL, QString::fromUtf8(GetParam().urlAfter));
    EXPECT_EQ(settings.UserName, QString::fromUtf8(GetParam().userNameAfter));
    EXPECT_EQ(settings.Password, QString::fromUtf8(GetParam().passwordAfter));
    EXPECT_EQ(settings.Directory, QStringLiteral("www"));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CredentialsInTheUrl,
    ::testing::Values(Typed{"ftp://taro:secret@host", "", "ftp://host", "taro", "secret"},
                      Typed{"ftp://taro:secret@host", "hanako", "ftp://host", "hanako", "secret"},
                      Typed{"ftp://taro:secret@host", "taro", "ftp://host", "taro", "secret"},
                      Typed{"taro:secret@host:2121", "", "host:2121", "taro", "secret"},
                      Typed{"sftp://taro@host:22/www", "", "sftp://host:22/www", "taro", "old"},
                      Typed{"ftpes://t%40x:p%3Aw%40d@host/", "", "ftpes://host/", "t@x", "p:w@d"},
                      Typed{"ftp://taro:p@ss@host", "", "ftp://host", "taro", "p@ss"},
                      Typed{"ftp://taro:@host", "", "ftp://host", "taro", ""},
                      Typed{"ftp://host/a@b", "", "ftp://host/a@b", "", "old"},
                      Typed{"  ftp://host  ", "", "  ftp://host  ", "", "old"},
                      Typed{"", "", "", "", "old"}));

TEST(urlWithPasswordMasked, hidesThePasswordOnly)
{
    EXPECT_EQ(urlWithPasswordMasked(QStringLiteral("ftp://taro:secret@host/x")), QStringLiteral("ftp://taro:***@host/x"));
    EXPECT_EQ(urlWithPasswordMasked(QStringLiteral("taro:p@ss@host")), QStringLiteral("taro:***@host"));
    EXPECT_EQ(urlWithPasswordMasked(QStringLiteral("ftp://taro@host")), QStringLiteral("ftp://taro@host"));
    EXPECT_EQ(urlWithPasswordMasked(QStringLiteral("host:21")), QStringLiteral("host:21"));
}

}  // namespace
}  // namespace vorendel::settings
