#include "upload/UploadSequence.h"

#include "support/RecordedUpload.h"
#include "support/ScriptedFtpClient.h"
#include "support/UploadReport.h"
#include "upload/StatusLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// The upload sequence over a scripted FTP client: every step, and the
// failure of each, as the status window and the main window see them.
namespace vorendel::upload {
namespace {

using testing::ScriptedFtpClient;
using Reply = ScriptedFtpClient::Reply;
using Request = ScriptedFtpClient::Request;
using Steps = std::vector<QString>;

const QString Url = QStringLiteral("ftp://diary.example.jp");
const std::filesystem::path SetFolder = "/home/a/Vorendel/日記";
const QString Cd = QStringLiteral("CD www");
const QString Send = QString::fromUtf8("SEND /home/a/Vorendel/日記/200404.html 200404.html");

using testing::RecordedUpload;

class UploadSequenceTest : public ::testing::Test {
protected:
    UploadSequenceTest()
    {
        client.setURL(Url);
        QObject::connect(&client, &FtpClient::StateChanged, [this](int state) {
            recorded.append(StateLine(state, state == 11 ? client.lastOutcome() : Status::success()));
        });
    }

    void upload(const QString &directory = QStringLiteral("www"))
    {
        UploadFile(client, {directory, SetFolder, QStringLiteral("200404.html")}, recorded, recorded);
    }

    // The window is shown and busy before anything is written, and idle once, at the very end.
    void expectBusyFromShowToEnd(bool beeped) const
    {
        const Steps &steps = recorded.steps;
        ASSERT_GE(steps.size(), 4u);
        EXPECT_EQ(steps[0], QStringLiteral("show"));
        EXPECT_EQ(steps[1], QStringLiteral("busy"));
        EXPECT_EQ(steps.back(), QStringLiteral("idle"));
        EXPECT_EQ(std::count(steps.begin(), steps.end(), QStringLiteral("idle")), 1);
        EXPECT_EQ(std::count(steps.begin(), steps.end(), QStringLiteral("beep")), beeped ? 1 : 0);
        if (beeped) {
            EXPECT_EQ(steps[steps.size() - 2], QStringLiteral("beep"));
        }
    }

    ScriptedFtpClient client;
    RecordedUpload recorded;
};

TEST(UploadOperations, areSentUnquotedWithTheFullLocalPath)
{
    EXPECT_EQ(ChangeDirectoryOperation(QString()), QStringLiteral("CD "));
    EXPECT_EQ(ChangeDirectoryOperation(QStringLiteral("my pages")), QStringLiteral("CD my pages"));
    EXPECT_EQ(SendOperation("/home/a/Vorendel/日記", QStringLiteral("my page.html")),
              QString::fromUtf8("SEND /home/a/Vorendel/日記/my page.html my page.html"));
}

TEST_F(UploadSequenceTest, changesTheDirectoryThenSendsWithEveryStateLine)
{
    upload();

    EXPECT_EQ(recorded.text, testing::fullUploadText());
    EXPECT_EQ(client.requests(), (std::vector<Request>{{Url, Cd}, {Url, Send}}));
    expectBusyFromShowToEnd(false);
    EXPECT_FALSE(client.StillExecuting());
}

TEST_F(UploadSequenceTest, emptyDirectory_sendsCdWithNothingBehindAndTheSendFollows)
{
    upload(QString());

    EXPECT_EQ(client.requests(), (std::vector<Request>{{Url, QStringLiteral("CD ")}, {Url, Send}}));
    EXPECT_EQ(recorded.text, testing::fullUploadText());
}

TEST_F(UploadSequenceTest, theSendGoesToTheUrlTheClientHoldsThen)
{
    const QString changed = QStringLiteral("ftp://other.example.jp");
    QObject::connect(&client, &FtpClient::StateChanged, [&](int state) {
        if (state == 12)
            client.setURL(changed);
    });

    upload();

    EXPECT_EQ(client.requests(), (std::vector<Request>{{Url, Cd}, {changed, Send}}));
}

struct FailurePath {
    const char *name;
    std::vector<Reply> script;
    std::vector<QString> operations;  // the requests made, in order
    QString text;                     // the whole status text afterwards
    bool beeps;
};

void PrintTo(const FailurePath &path, std::ostream *out)
{
    *out << path.name;
}

QString lines(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString DirectoryLine = lines("**ディレクトリ変更要求をします**\r\n");
const QString TransferLine = lines("**ファイルを転送します**\r\n");
const QString DataLines = lines("データ送受信中\r\nデータ送受信中\r\nデータ送受信中\r\nデータ送受信中\r\n");
const QString ConnectingLines = lines("接続先を探しています...\r\n接続先を発見しました\r\n接続しています...\r\n");
const QString ClosingLines = lines("接続を切断しています...\r\n正常に切断できました\r\n");
const QString ErrorLine = lines("エラーが発生しました！\r\n    ");

const Failure RefusedDirectory = transferFailure(9, QStringLiteral("550 No such directory."));
const Failure RefusedLogin = transferFailure(67, QStringLiteral("530 Authentication failed."));
const Failure HostKeyChangedFailure = transferFailure(HostKeyChanged, QStringLiteral("/home/a/.ssh/known_hosts"));
const QString HostKeyChangedLine = lines("サーバーのホスト鍵が、/home/a/.ssh/known_hosts に記録されたものから変わっています。"
                                         "パスワードを送らずに接続を切りました\r\n");
const Failure NoConnection = transferFailure(7, QStringLiteral("Failed to connect to 127.0.0.1 port 1: Couldn't connect to server"));

class FailurePaths : public UploadSequenceTest, public ::testing::WithParamInterface<FailurePath> {};

TEST_P(FailurePaths, showTheirLinesAndEndWithTheWindowEnabled)
{
    client.script(GetParam().script);

    upload();

    std::vector<QString> operations;
    for (const Request &request : client.requests())
        operations.push_back(request.operation);
    EXPECT_EQ(operations, GetParam().operations);
    EXPECT_EQ(recorded.text, GetParam().text);
    expectBusyFromShowToEnd(GetParam().beeps);
    EXPECT_FALSE(client.StillExecuting());
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, FailurePaths,
    ::testing::Values(
        // A request that cannot start ends the upload with "!!!" and a beep.
        FailurePath{"cdCannotStart",
                    {ScriptedFtpClient::cannotStart(transferFailure(3, QStringLiteral("The server address \"\" cannot be used")))},
                    {Cd},
                    DirectoryLine +
                        lines("!!!FTP設定のURLを使えません。「ftp://サーバー名」「ftpes://サーバー名」「ftps://サーバー名」「sftp://サーバー名」か「サーバー名」の形で書いて下さい(3)\r\n"),
                    true},
        // An SSH server whose host key is not the one known_hosts holds: refused before the login.
        FailurePath{"hostKeyChanged",
                    {ScriptedFtpClient::endsInError({1, 2, 3, 4, 9, 10, 11}, HostKeyChangedFailure),
                     ScriptedFtpClient::endsInError({1, 2, 3, 4, 9, 10, 11}, HostKeyChangedFailure)},
                    {Cd, Send},
                    DirectoryLine + ConnectingLines + lines("接続完了しました\r\n") + ClosingLines + ErrorLine +
                        HostKeyChangedLine + TransferLine + ConnectingLines + lines("接続完了しました\r\n") +
                        ClosingLines + ErrorLine + HostKeyChangedLine,
                    false},
        FailurePath{"cdWhileARequestRuns",
                    {ScriptedFtpClient::cannotStart(transferFailure(-2, QStringLiteral("The previous request is still running")))},
                    {Cd},
                    DirectoryLine + lines("!!!前の要求がまだ終わっていません(-2)\r\n"),
                    true},
        FailurePath{"sendCannotStart",
                    {ScriptedFtpClient::completes(ScriptedFtpClient::NewConnectionCd),
                     ScriptedFtpClient::cannotStart(
                         transferFailure(37, lines("/home/a/Vorendel/日記/200404.html: No such file or directory")))},
                    {Cd, Send},
                    testing::directoryChangeReport() + TransferLine +
                        lines("!!!送るファイルを読めません：/home/a/Vorendel/日記/200404.html: No such file or "
                              "directory(37)\r\n"),
                    true},
        FailurePath{"sendCannotStartForAnUnforeseenReason",
                    {ScriptedFtpClient::completes(ScriptedFtpClient::NewConnectionCd),
                     ScriptedFtpClient::cannotStart(transferFailure(27, QStringLiteral("Out of memory")))},
                    {Cd, Send},
                    testing::directoryChangeReport() + TransferLine + lines("!!!FTPの通信に失敗しました（Out of memory）(27)\r\n"),
                    true},
        // A request the server refuses ends with state 11; the SEND still follows a refused CD.
        FailurePath{"cdRefused",
                    {ScriptedFtpClient::endsInError(ScriptedFtpClient::RefusedCd, RefusedDirectory)},
                    {Cd, Send},
                    DirectoryLine + ConnectingLines + lines("接続完了しました\r\n") + DataLines + ErrorLine +
                        lines("サーバーがディレクトリの変更を断りました（サーバーの応答：550 No such directory.）\r\n") +
                        testing::fileTransferReport(),
                    false},
        FailurePath{"sendRefused",
                    {ScriptedFtpClient::completes(ScriptedFtpClient::NewConnectionCd),
                     ScriptedFtpClient::endsInError(ScriptedFtpClient::RefusedSend,
                                                    transferFailure(25, QStringLiteral("Failed FTP upload: 550")))},
                    {Cd, Send},
                    testing::directoryChangeReport() + TransferLine + lines("データ送受信中\r\n") + ClosingLines +
                        ErrorLine + lines("サーバーがファイルの書き込みを断りました\r\n"),
                    false},
        FailurePath{"loginRefused",
                    {ScriptedFtpClient::endsInError(ScriptedFtpClient::WrongPassword, RefusedLogin),
                     ScriptedFtpClient::endsInError(ScriptedFtpClient::WrongPassword, RefusedLogin)},
                    {Cd, Send},
                    DirectoryLine + ConnectingLines + lines("接続完了しました\r\nデータ送受信中\r\n") + ClosingLines +
                        ErrorLine +
                        lines("サーバーがログインを断りました。ユーザー名とパスワードを確かめて下さい"
                              "（サーバーの応答：530 Authentication failed.）\r\n") +
                        TransferLine + ConnectingLines + lines("接続完了しました\r\nデータ送受信中\r\n") + ClosingLines +
                        ErrorLine +
                        lines("サーバーがログインを断りました。ユーザー名とパスワードを確かめて下さい"
                              "（サーバーの応答：530 Authentication failed.）\r\n"),
                    false},
        FailurePath{"nobodyListening",
                    {ScriptedFtpClient::endsInError(ScriptedFtpClient::NobodyListening, NoConnection),
                     ScriptedFtpClient::endsInError(ScriptedFtpClient::NobodyListening, NoConnection)},
                    {Cd, Send},
                    DirectoryLine + ConnectingLines + ErrorLine + lines("サーバーに接続できません\r\n") + TransferLine +
                        ConnectingLines + ErrorLine + lines("サーバーに接続できません\r\n"),
                    false},
        FailurePath{"serverStopsAnswering",
                    {ScriptedFtpClient::completes(ScriptedFtpClient::NewConnectionCd),
                     ScriptedFtpClient::endsInError(
                         {5, 6, 11}, transferFailure(28, QStringLiteral("サーバーが 30 秒応答しません")))},
                    {Cd, Send},
                    testing::directoryChangeReport() + TransferLine + lines("データ送受信中\r\nデータ送受信中\r\n") +
                        ErrorLine + lines("サーバーが 30 秒応答しません\r\n"),
                    false}),
    [](const ::testing::TestParamInfo<FailurePath> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorendel::upload

namespace vorendel::upload {
namespace {

// Three pages in one run: the second cannot even start its SEND, the third
// is refused by the server; each gets its "!!!" line, the run goes on to the
// end, the first alone has landed, and there is one beep, before the window
// is idle again.
TEST_F(UploadSequenceTest, severalPages_eachFailureIsReportedAndTheOthersGoOn)
{
    const Failure cannotStart = transferFailure(RequestStillRunning, QStringLiteral("busy"));
    const Failure refused = transferFailure(25, QStringLiteral("550 no"));
    client.script({ScriptedFtpClient::completes(ScriptedFtpClient::NewConnectionCd),
                   ScriptedFtpClient::completes(ScriptedFtpClient::SendOnOpenConnection),
                   ScriptedFtpClient::completes(ScriptedFtpClient::NewConnectionCd),
                   ScriptedFtpClient::cannotStart(cannotStart),
                   ScriptedFtpClient::completes(ScriptedFtpClient::NewConnectionCd),
                   ScriptedFtpClient::endsInError(ScriptedFtpClient::RefusedSend, refused)});
    const std::vector<QString> pages{QStringLiteral("200403.html"), QStringLiteral("200404.html"),
                                     QStringLiteral("200405.html")};

    const std::vector<QString> landed = UploadFiles(client, QStringLiteral("www"), SetFolder, pages, recorded, recorded);

    EXPECT_EQ(landed, std::vector<QString>{QStringLiteral("200403.html")});
    ASSERT_EQ(client.requests().size(), 6u);
    EXPECT_EQ(client.requests()[5].operation,
              QString::fromUtf8("SEND /home/a/Vorendel/日記/200405.html 200405.html"));
    const QString &text = recorded.text;
    EXPECT_TRUE(text.startsWith(PageProgressLine(1, 3, pages[0]) + DirectoryChangeLine())) << text.toStdString();
    const qsizetype second = text.indexOf(PageProgressLine(2, 3, pages[1]));
    const qsizetype third = text.indexOf(PageProgressLine(3, 3, pages[2]));
    ASSERT_TRUE(second > 0 && third > second) << text.toStdString();
    EXPECT_TRUE(text.mid(second, third - second).endsWith(FileTransferLine() + FailureLine(cannotStart)))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(FailureLine(refused))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("!!!")), 2);
    expectBusyFromShowToEnd(true);
}

}  // namespace
}  // namespace vorendel::upload
