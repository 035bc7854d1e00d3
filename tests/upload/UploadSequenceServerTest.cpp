#include "upload/UploadSequence.h"

#include "support/FtpServer.h"
#include "support/RecordedUpload.h"
#include "support/TempFolder.h"
#include "support/UploadReport.h"
#include "upload/StatusLines.h"
#include "upload/TransferControl.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// The upload sequence through the real transfer control, against a real
// FTP server: the bytes that land, and the failures only a real client gives.
namespace vorendel::upload {
namespace {

using Steps = std::vector<QString>;

using testing::RecordedUpload;

class UploadSequenceServerTest : public ::testing::Test {
protected:
    UploadSequenceServerTest()
    {
        control.setURL(server.url());
        control.setUserName(server.user());
        control.setPassword(server.password());
        QObject::connect(&control, &TransferControl::StateChanged, [this](int state) {
            recorded.append(StateLine(state, state == 11 ? control.lastOutcome() : Status::success()));
        });
    }

    testing::FtpServer server;
    testing::TempFolder setFolder;
    TransferControl control;
    RecordedUpload recorded;
};

TEST_F(UploadSequenceServerTest, landsThePageInTheDirectoryWithEveryStateLine)
{
    QDir(QString::fromStdString(server.root().string())).mkpath(QStringLiteral("www"));
    const QByteArray page = testing::cp932("<html>四月\r\n</html>\r\n");
    testing::writeFileBytes(setFolder / "200404.html", page);

    UploadFile(control, {QStringLiteral("www"), setFolder.path(), QStringLiteral("200404.html")}, recorded, recorded);

    EXPECT_EQ(recorded.text, testing::fullUploadText());
    ASSERT_GE(recorded.steps.size(), 3u);
    EXPECT_EQ(recorded.steps[0], QStringLiteral("show"));
    EXPECT_EQ(recorded.steps[1], QStringLiteral("busy"));
    EXPECT_EQ(recorded.steps.back(), QStringLiteral("idle"));
    EXPECT_EQ(std::count(recorded.steps.begin(), recorded.steps.end(), QStringLiteral("beep")), 0);
    EXPECT_EQ(testing::readFileBytes(server.root() / "www" / "200404.html"), page);
}

TEST_F(UploadSequenceServerTest, aPageGoneBeforeItIsSent_endsWithTheFailureLineABeepAndTheWindowEnabled)
{
    UploadFile(control, {QString(), setFolder.path(), QStringLiteral("gone.html")}, recorded, recorded);

    const QString failurePrefix = QString::fromUtf8("**ファイルを転送します**\r\n!!!送るファイルを読めません：") +
                                  QString::fromStdString((setFolder / "gone.html").string()) + QStringLiteral(": ");
    const qsizetype failureAt = recorded.text.indexOf(failurePrefix);
    ASSERT_GE(failureAt, 0) << recorded.text.toStdString();
    EXPECT_EQ(recorded.text.left(failureAt), testing::directoryChangeReport());
    EXPECT_TRUE(recorded.text.endsWith(QStringLiteral("(37)\r\n"))) << recorded.text.toStdString();  // libcurl: cannot read the file
    EXPECT_EQ(recorded.text.count(QStringLiteral("\r\n")), 12);
    const Steps tail(recorded.steps.end() - 2, recorded.steps.end());
    EXPECT_EQ(tail, (Steps{QStringLiteral("beep"), QStringLiteral("idle")}));
    EXPECT_EQ(std::count(recorded.steps.begin(), recorded.steps.end(), QStringLiteral("idle")), 1);
    EXPECT_FALSE(std::filesystem::exists(server.root() / "gone.html"));
}

TEST_F(UploadSequenceServerTest, noServerToAskForTheDirectory_stopsBeforeTheSend)
{
    control.setURL(QString());
    testing::writeFileBytes(setFolder / "200404.html", "page");

    UploadFile(control, {QStringLiteral("www"), setFolder.path(), QStringLiteral("200404.html")}, recorded, recorded);

    EXPECT_EQ(recorded.text,
              QString::fromUtf8("**ディレクトリ変更要求をします**\r\n"
                                "!!!FTP設定のURLを使えません。「ftp://サーバー名」「ftpes://サーバー名」「ftps://サーバー名」「sftp://サーバー名」か「サーバー名」の形で書いて下さい(3)\r\n"));
    EXPECT_EQ(recorded.steps, (Steps{QStringLiteral("show"), QStringLiteral("busy"), QStringLiteral("text"),
                                     QStringLiteral("text"), QStringLiteral("beep"), QStringLiteral("idle")}));
}

}  // namespace
}  // namespace vorendel::upload
