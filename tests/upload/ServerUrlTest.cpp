#include "upload/ServerUrl.h"

#include <gtest/gtest.h>

namespace vorendel::upload {
namespace {

struct UrlCase {
    const char *typed;
    const char *server;  // nullptr: refused
};

void PrintTo(const UrlCase &url, std::ostream *out) { *out << '"' << url.typed << '"'; }

class ServerUrlForms : public ::testing::TestWithParam<UrlCase> {};

TEST_P(ServerUrlForms, giveTheServerOrARefusal)
{
    const Result<QByteArray> result = serverUrl(QString::fromUtf8(GetParam().typed));
    if (GetParam().server) {
        ASSERT_TRUE(result) << result.reason().toStdString();
        EXPECT_EQ(result.value(), QByteArray(GetParam().server));
    } else {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.failure().code, 3);  // libcurl's "URL malformat"
        EXPECT_FALSE(result.reason().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    TypedForms, ServerUrlForms,
    ::testing::Values(UrlCase{"ftp://ftp.example.jp", "ftp://ftp.example.jp"},
                      UrlCase{"ftp://ftp.example.jp:2121", "ftp://ftp.example.jp:2121"},
                      UrlCase{"ftp://ftp.example.jp/", "ftp://ftp.example.jp"},
                      UrlCase{"ftp.example.jp", "ftp://ftp.example.jp"},
                      UrlCase{"ftp.example.jp:2121", "ftp://ftp.example.jp:2121"},
                      UrlCase{"  ftp://ftp.example.jp  ", "ftp://ftp.example.jp"},
                      UrlCase{"FTP://FTP.example.jp", "ftp://FTP.example.jp"},
                      UrlCase{"ftp://[::1]:2121/", "ftp://[::1]:2121"},
                      // A path or a user typed into the address is not used.
                      UrlCase{"ftp://someone:pw@ftp.example.jp/www/", "ftp://ftp.example.jp"},
                      UrlCase{"", nullptr},
                      UrlCase{"   ", nullptr},
                      UrlCase{"ftp://", nullptr},
                      UrlCase{"ftp://bad host", nullptr},
                      UrlCase{"ftp://host:99999", nullptr},
                      UrlCase{"http://www.example.jp", nullptr}));

struct ResourceCase {
    const char *directory;
    const char *fileName;
    const char *url;
};

void PrintTo(const ResourceCase &resource, std::ostream *out)
{
    *out << '"' << resource.directory << "\" + \"" << resource.fileName << '"';
}

class ResourceUrls : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(ResourceUrls, encodeEveryNameAndMarkTheRoot)
{
    EXPECT_EQ(resourceUrl("ftp://h", QString::fromUtf8(GetParam().directory), QString::fromUtf8(GetParam().fileName)),
              QByteArray(GetParam().url));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ResourceUrls,
    ::testing::Values(ResourceCase{"", "", "ftp://h/"}, ResourceCase{"", "a.html", "ftp://h/a.html"},
                      ResourceCase{"www", "", "ftp://h/www/"}, ResourceCase{"www/", "a.html", "ftp://h/www/a.html"},
                      ResourceCase{"a/b", "a.html", "ftp://h/a/b/a.html"},
                      ResourceCase{"/", "", "ftp://h/%2F/"},
                      ResourceCase{"/home/u/www", "a.html", "ftp://h/%2Fhome/u/www/a.html"},
                      ResourceCase{"my pages", "my page#1?.html", "ftp://h/my%20pages/my%20page%231%3F.html"},
                      ResourceCase{"日記", "", "ftp://h/%E6%97%A5%E8%A8%98/"}));

}  // namespace
}  // namespace vorendel::upload

namespace vorendel::upload {
namespace {

TEST(ServerUrlRefusal, neverEchoesAPasswordTypedIntoTheAddress)
{
    const Result<QByteArray> refused = serverUrl(QStringLiteral("http://taro:secret@www.example.jp"));
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.reason().contains(QLatin1String("secret"))) << refused.reason().toStdString();
    EXPECT_TRUE(refused.reason().contains(QLatin1String("taro:***@www.example.jp")));
}

}  // namespace
}  // namespace vorendel::upload
