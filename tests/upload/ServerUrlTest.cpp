#include "upload/ServerUrl.h"
#include "support/FailureText.h"

#include <gtest/gtest.h>

namespace vorendel::upload {
namespace {

struct UrlCase {
    const char *typed;
    const char *server;  // nullptr: refused
    Transport transport = Transport::Ftp;
};

void PrintTo(const UrlCase &url, std::ostream *out) { *out << '"' << url.typed << '"'; }

class ServerUrlForms : public ::testing::TestWithParam<UrlCase> {};

TEST_P(ServerUrlForms, giveTheServerOrARefusal)
{
    const Result<Server> result = parseServer(QString::fromUtf8(GetParam().typed));
    if (GetParam().server) {
        ASSERT_TRUE(result) << vorendel::failureText(result.failure());
        EXPECT_EQ(result.value().url, QByteArray(GetParam().server));
        EXPECT_EQ(result.value().transport, GetParam().transport);
    } else {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.failure().transferCode, 3);  // libcurl's "URL malformat"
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
                      UrlCase{"ftpes://ftp.example.jp", "ftp://ftp.example.jp", Transport::FtpExplicitTls},
                      UrlCase{"FTPES://ftp.example.jp:2121/www", "ftp://ftp.example.jp:2121", Transport::FtpExplicitTls},
                      UrlCase{"ftps://ftp.example.jp", "ftps://ftp.example.jp", Transport::FtpImplicitTls},
                      UrlCase{"ftps://ftp.example.jp:9990", "ftps://ftp.example.jp:9990", Transport::FtpImplicitTls},
                      UrlCase{"sftp://ssh.example.jp", "sftp://ssh.example.jp", Transport::Sftp},
                      UrlCase{"sftp://taro@ssh.example.jp:2222/", "sftp://ssh.example.jp:2222", Transport::Sftp},
                      UrlCase{"", nullptr},
                      UrlCase{"   ", nullptr},
                      UrlCase{"ftp://", nullptr},
                      UrlCase{"ftp://bad host", nullptr},
                      UrlCase{"ftp://host:99999", nullptr},
                      UrlCase{"http://www.example.jp", nullptr},
                      UrlCase{"ftpes://", nullptr},
                      UrlCase{"scp://ssh.example.jp", nullptr},
                      // libcurl decodes the host; one still holding "%" would be decoded again.
                      UrlCase{"ftp://%41bc.example.jp", "ftp://Abc.example.jp"},
                      UrlCase{"ftp://%f%41b", nullptr},
                      UrlCase{"ftp://h%25x", nullptr},
                      // Nor may it decode into bytes a URL cannot carry, or into another name.
                      UrlCase{"ftp://%7F", nullptr},
                      UrlCase{"ftp://%30", nullptr},
                      UrlCase{"ftp://0", "ftp://0.0.0.0"}));

struct RefusedWithPassword {
    const char *typed;
    const char *password;
};

void PrintTo(const RefusedWithPassword &url, std::ostream *out) { *out << '"' << url.typed << '"'; }

class RefusedUrlsWithPassword : public ::testing::TestWithParam<RefusedWithPassword> {};

// What a refusal carries can be shown and kept: none of it is the password.
TEST_P(RefusedUrlsWithPassword, failWithCode3AndNoTraceOfThePassword)
{
    const Result<Server> result = parseServer(QString::fromUtf8(GetParam().typed));
    ASSERT_FALSE(result);
    const Failure &failure = result.failure();
    EXPECT_EQ(failure.transferCode, 3);
    EXPECT_FALSE(failure.peerText.contains(QString::fromUtf8(GetParam().password))) << vorendel::failureText(failure);
    EXPECT_FALSE(QString::fromStdString(failure.path.string()).contains(QString::fromUtf8(GetParam().password)));
}

INSTANTIATE_TEST_SUITE_P(
    Passwords, RefusedUrlsWithPassword,
    ::testing::Values(RefusedWithPassword{"ftp://taro:himitsu@bad host", "himitsu"},
                      RefusedWithPassword{"ftp://taro:himitsu@host:99999", "himitsu"},
                      RefusedWithPassword{"http://taro:himitsu@www.example.jp", "himitsu"},
                      // A password may hold "@" and ":" itself.
                      RefusedWithPassword{"taro:hi@mi:tsu@bad host", "mi:tsu"},
                      RefusedWithPassword{"ftp://taro:himitsu@", "himitsu"},
                      RefusedWithPassword{"  ftp://taro:himitsu@bad host", "himitsu"},
                      // "://" that starts no scheme.
                      RefusedWithPassword{"taro:hi://mitsu@bad host", "mitsu"},
                      RefusedWithPassword{"taro:himitsu@ftp://bad host", "himitsu"}));

struct ResourceCase {
    Transport transport;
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
    const Server server{GetParam().transport, GetParam().transport == Transport::Sftp ? "sftp://h" : "ftp://h"};
    EXPECT_EQ(resourceUrl(server, QString::fromUtf8(GetParam().directory), QString::fromUtf8(GetParam().fileName)),
              QByteArray(GetParam().url));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ResourceUrls,
    ::testing::Values(ResourceCase{Transport::Ftp, "", "", "ftp://h/"}, ResourceCase{Transport::Ftp, "", "a.html", "ftp://h/a.html"},
                      ResourceCase{Transport::Ftp, "www", "", "ftp://h/www/"}, ResourceCase{Transport::Ftp, "www/", "a.html", "ftp://h/www/a.html"},
                      ResourceCase{Transport::Ftp, "a/b", "a.html", "ftp://h/a/b/a.html"},
                      ResourceCase{Transport::Ftp, "/", "", "ftp://h/%2F/"},
                      ResourceCase{Transport::Ftp, "/home/u/www", "a.html", "ftp://h/%2Fhome/u/www/a.html"},
                      ResourceCase{Transport::Ftp, "my pages", "my page#1?.html", "ftp://h/my%20pages/my%20page%231%3F.html"},
                      ResourceCase{Transport::Ftp, "日記", "", "ftp://h/%E6%97%A5%E8%A8%98/"},
                      ResourceCase{Transport::Ftp, "../www", "a.html", "ftp://h/../www/a.html"},
                      // SFTP paths are absolute; "~/" is the login (home) directory.
                      ResourceCase{Transport::Sftp, "", "a.html", "sftp://h/~/a.html"},
                      ResourceCase{Transport::Sftp, "www", "", "sftp://h/~/www/"},
                      ResourceCase{Transport::Sftp, "../www", "a.html", "sftp://h/~/../www/a.html"},
                      ResourceCase{Transport::Sftp, "/var/www", "a.html", "sftp://h/var/www/a.html"},
                      ResourceCase{Transport::Sftp, "/", "a.html", "sftp://h/a.html"}));

}  // namespace
}  // namespace vorendel::upload

namespace vorendel::upload {
namespace {

TEST(ServerUrlRefusal, neverEchoesAPasswordTypedIntoTheAddress)
{
    const Result<Server> refused = parseServer(QStringLiteral("http://taro:secret@www.example.jp"));
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.failure().peerText.contains(QLatin1String("secret"))) << vorendel::failureText(refused.failure());
    EXPECT_EQ(refused.failure().transferCode, 3);
}

}  // namespace
}  // namespace vorendel::upload
