#include "upload/TransferControl.h"

#include "support/TempFolder.h"
#include "support/VsftpdServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

// Uploads over FTP with TLS to a real vsftpd that refuses clear-text logins
// and data; its certificate is issued by a test authority that
// VORENDEL_EXTRA_CA points to, or self-signed.
namespace vorendel::upload {
namespace {

using States = std::vector<int>;
using testing::VsftpdServer;

const States NewConnectionCd{1, 2, 3, 4, 5, 6, 7, 8, 12};
const States SendOnOpenConnection{5, 6, 7, 8, 9, 10, 12};

class FtpsUpload : public ::testing::TestWithParam<VsftpdServer::Tls> {
protected:
    void use(const VsftpdServer &server)
    {
        qputenv("VORENDEL_EXTRA_CA", server.caFile().toUtf8());
        control.setURL(server.url());
        control.setUserName(server.user());
        control.setPassword(server.password());
        QObject::connect(&control, &TransferControl::StateChanged, [this](int state) { states.push_back(state); });
    }
    States run(const QString &operation)
    {
        states.clear();
        EXPECT_TRUE(control.Execute(control.URL(), operation));
        control.waitWhileExecuting();
        return states;
    }
    QString send(const QString &name, const QByteArray &bytes)
    {
        testing::writeFileBytes(local / name.toStdString(), bytes);
        return QStringLiteral("SEND ") + QString::fromStdString((local / name.toStdString()).string()) + QLatin1Char(' ') + name;
    }

    testing::TempFolder local;
    TransferControl control;
    States states;
};

TEST_P(FtpsUpload, aVerifiedServerGetsThePageWithTheStatesOfPlainFtp)
{
    VsftpdServer server(GetParam(), VsftpdServer::Certificate::FromTestAuthority);
    use(server);
    std::filesystem::create_directory(server.root() / "www");
    std::filesystem::permissions(server.root() / "www", std::filesystem::perms::all);

    EXPECT_EQ(run(QStringLiteral("CD www")), NewConnectionCd) << control.lastOutcome().reason().toStdString();
    EXPECT_EQ(run(send(QStringLiteral("202405.html"), "<html>\r\n")), SendOnOpenConnection)
        << control.lastOutcome().reason().toStdString();

    EXPECT_EQ(testing::readFileBytes(server.root() / "www/202405.html"), QByteArray("<html>\r\n"));
    EXPECT_FALSE(std::filesystem::exists(server.root() / "www/.202405.html.vorendel-part"));
}

TEST_P(FtpsUpload, aCertificateThatDoesNotVerifyEndsTheRequestBeforeTheLogin)
{
    VsftpdServer server(GetParam(), VsftpdServer::Certificate::SelfSigned);
    use(server);
    qputenv("VORENDEL_EXTRA_CA", "");

    EXPECT_EQ(run(QStringLiteral("CD ")).back(), 11);
    ASSERT_FALSE(control.lastOutcome());
    EXPECT_EQ(control.lastOutcome().failure().code, 60);  // libcurl: peer certificate cannot be verified
    EXPECT_EQ(run(send(QStringLiteral("p.html"), "page")).back(), 11);
    EXPECT_FALSE(std::filesystem::exists(server.root() / "p.html"));
}

TEST_P(FtpsUpload, aWrongPasswordIsRefusedOverTls)
{
    VsftpdServer server(GetParam(), VsftpdServer::Certificate::FromTestAuthority);
    use(server);
    control.setPassword(QStringLiteral("not the password"));

    EXPECT_EQ(run(QStringLiteral("CD ")).back(), 11);
    ASSERT_FALSE(control.lastOutcome());
    EXPECT_EQ(control.lastOutcome().failure().code, 67);  // libcurl: login denied
    EXPECT_FALSE(control.lastOutcome().reason().contains(QLatin1String("not the password")));
}

INSTANTIATE_TEST_SUITE_P(Tls, FtpsUpload, ::testing::Values(VsftpdServer::Tls::Explicit, VsftpdServer::Tls::Implicit),
                         [](const auto &info) {
                             return std::string(info.param == VsftpdServer::Tls::Explicit ? "ftpes" : "ftps");
                         });

}  // namespace
}  // namespace vorendel::upload
