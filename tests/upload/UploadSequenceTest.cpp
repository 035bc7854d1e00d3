/*
 * Plays uploads against a scripted FTP client and compares the requests made, the status text, the
 * outcome and the number of finished signals. A test queues its replies on the client before the
 * sequence starts, since each request takes the next reply in order. One-page tests go through the
 * fixture's upload(), and the failure table runs a single test body over many scripts. The last
 * two tests cover several pages: one watches the signals of two sequences directly, the other
 * reads the status text of a three-page run.
 */
#include "upload/UploadSequence.h"

#include "support/ScriptedFtpClient.h"
#include "support/SequenceRun.h"
#include "support/UploadReport.h"
#include "upload/windows/StatusLines.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

// The upload sequence over a scripted FTP client: every step, and the
// failure of each, as the status window shows them.
namespace vorendel::upload {
namespace {

using tests::ScriptedFtpClient;
using Reply = ScriptedFtpClient::Reply;
using Request = ScriptedFtpClient::Request;

const ServerLogin Server{QStringLiteral("ftp://diary.example.jp"), QStringLiteral("taro"), QStringLiteral("secret")};
// The job takes this folder as a path, while the expected requests spell the same folder out again
// as UTF-8 text. Change both together, or the SEND comparisons fail.
const std::filesystem::path SetFolder = "/home/a/Vorendel/日記";
const TransferOperation Cd = ChangeDirectory{QStringLiteral("www")};
// The local side is the set folder joined with the page name, the remote side the bare page name.
// The remote directory is not part of it, because the CD before it has already selected that.
const TransferOperation Send = SendFile{QString::fromUtf8("/home/a/Vorendel/日記/200404.html"), QStringLiteral("200404.html")};

class UploadSequenceTest : public ::testing::Test {
protected:
    // Uploads one page, 200404.html, so that a caller varies only the directory and the replies
    // scripted beforehand. With nothing scripted, the requests are expected to complete.
    tests::SequenceRun upload(const QString &directory = QStringLiteral("www"))
    {
        return tests::runSequence(client, {Server, directory, SetFolder, {QStringLiteral("200404.html")}, true, {}});
    }

    // Drops the login from each recorded request and keeps the order, so that expectations need to
    // name the operations alone.
    std::vector<TransferOperation> operations() const
    {
        std::vector<TransferOperation> sent;
        for (const Request &request : client.requests())
            sent.push_back(request.operation);
        return sent;
    }

    // GoogleTest builds a new fixture for each test, so no script or recorded request carries over
    // from one test to the next.
    ScriptedFtpClient client;
};

TEST_F(UploadSequenceTest, changesTheDirectoryThenSendsWithEveryStateLine)
{
    const tests::SequenceRun run = upload();

    EXPECT_EQ(run.text, tests::fullUploadText());
    // Here the login is compared along with the operation, for both requests. The other tests that
    // look at requests check the operations only.
    EXPECT_EQ(client.requests(), (std::vector<Request>{{Server, Cd}, {Server, Send}}));
    EXPECT_EQ(run.outcome.landed, std::vector<QString>{QStringLiteral("200404.html")});
    EXPECT_FALSE(run.outcome.failureReported);
    EXPECT_EQ(run.finishedSignals, 1);
    EXPECT_FALSE(client.running());
}

TEST_F(UploadSequenceTest, emptyDirectory_selectsTheLoginDirectoryAndTheSendFollows)
{
    const tests::SequenceRun run = upload(QString());

    // An empty directory does not drop the CD: the request is still made, with an empty name, and
    // the status text is the same as for a named directory.
    EXPECT_EQ(operations(), (std::vector<TransferOperation>{ChangeDirectory{QString()}, Send}));
    EXPECT_EQ(run.text, tests::fullUploadText());
}

TEST_F(UploadSequenceTest, namesWithBlanksReachTheClientWhole)
{
    const tests::SequenceRun run = tests::runSequence(
        client, {Server, QStringLiteral("my pages"), SetFolder, {QStringLiteral("my page.html")}, true, {}});

    // Neither name is quoted, escaped or cut at the blank, in the directory, the local path or the
    // remote name.
    EXPECT_EQ(operations(),
              (std::vector<TransferOperation>{ChangeDirectory{QStringLiteral("my pages")},
                                              SendFile{QString::fromUtf8("/home/a/Vorendel/日記/my page.html"),
                                                       QStringLiteral("my page.html")}}));
    EXPECT_FALSE(run.outcome.failureReported);
}

// One row of the failure table: the replies to play and everything the upload must show for them.
struct FailurePath {
    // Becomes the last part of the generated test's name, so it must be unique in the table and
    // hold only letters, digits and underscores.
    const char *name;
    // One reply for each request, in order. A request beyond the end is expected to complete:
    // cdRefused scripts only the CD, yet its text ends with the report of a finished transfer.
    std::vector<Reply> script;
    std::vector<TransferOperation> operations;  // the requests made, in order
    QString text;                               // the whole status text afterwards
    // Compared with the outcome's failureReported. It is true in the rows where a request cannot
    // start, and false where a request started and then ended in an error.
    bool beeps;
};

// GoogleTest finds this by the argument's namespace when it prints a parameter. Without it, a
// failure message would show the raw bytes of the struct.
void PrintTo(const FailurePath &path, std::ostream *out)
{
    *out << path.name;
}

QString lines(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// These pieces are the expected status text, compared character for character, so the CR LF at the
// end of each line counts.
const QString DirectoryLine = lines("**ディレクトリ変更要求をします**\r\n");
const QString TransferLine = lines("**ファイルを転送します**\r\n");
// Four data lines in a row, as a refused CD on a new connection shows them between the connected
// line and the error.
const QString DataLines = lines("データ送受信中\r\nデータ送受信中\r\nデータ送受信中\r\nデータ送受信中\r\n");
// The lines of states 1, 2 and 3. The row that scripts {1, 2, 3, 11} expects exactly these and
// then the error line.
const QString ConnectingLines = lines("接続先を探しています...\r\n接続先を発見しました\r\n接続しています...\r\n");
// The lines of states 9 and 10, shown when the connection is closed before the error is told.
const QString ClosingLines = lines("接続を切断しています...\r\n正常に切断できました\r\n");
// The line of state 11. It ends in four blanks rather than a line end, because the reason for the
// failure follows directly on the indented second line.
const QString ErrorLine = lines("エラーが発生しました！\r\n    ");

// The server's own words are kept in the failure because the expected message for a refused
// directory quotes them in brackets. A refused login does the same.
const Failure RefusedDirectory = transferFailure(9, QStringLiteral("550 No such directory."));
const Failure RefusedLogin = transferFailure(67, QStringLiteral("530 Authentication failed."));
// The path given here must reappear in the message below, which names the file that holds the
// recorded key.
const Failure HostKeyChangedFailure = transferFailure(HostKeyChanged, {}, "/home/a/.ssh/known_hosts");
const QString HostKeyChangedLine = lines("サーバーのホスト鍵が、/home/a/.ssh/known_hosts に記録されたものから変わっています。"
                                         "パスワードを送らずに接続を切りました\r\n");
// The client's English text is carried along but not shown: the row that uses this failure expects
// only the short Japanese line.
const Failure NoConnection = transferFailure(7, QStringLiteral("Failed to connect to 127.0.0.1 port 1: Couldn't connect to server"));

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class FailurePaths : public UploadSequenceTest, public ::testing::WithParamInterface<FailurePath> {};

TEST_P(FailurePaths, showTheirLinesAndEndOnce)
{
    // The replies must be in place before upload(), which runs the whole sequence and returns only
    // its result.
    client.script(GetParam().script);

    const tests::SequenceRun run = upload();

    // Shows where the upload stopped: a CD that cannot start leaves {Cd} alone, while a CD that
    // started and failed is still followed by the SEND.
    EXPECT_EQ(operations(), GetParam().operations);
    EXPECT_EQ(run.text, GetParam().text);
    EXPECT_EQ(run.outcome.failureReported, GetParam().beeps);
    // The end is signalled once however many requests failed, and also when the very first one
    // could not start.
    EXPECT_EQ(run.finishedSignals, 1);
    EXPECT_FALSE(client.running());
}

// The numbers in a script are the states the client reports, and each adds its line. For
// hostKeyChanged, 1, 2, 3 give the connecting lines, 4 the connected line, 9 and 10 the closing
// lines and 11 the error line with its reason. The whole block comes twice, once for the CD and
// once for the SEND. In the two time-out rows the last field of Failure is the number of seconds
// in the message, 20 and 30.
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
                    tests::directoryChangeReport() + TransferLine +
                        lines("!!!送るファイルを読めません：/home/a/Vorendel/日記/200404.html: No such file or "
                              "directory(37)\r\n"),
                    true},
        FailurePath{"sendCannotStartForAnUnforeseenReason",
                    {ScriptedFtpClient::completes(ScriptedFtpClient::NewConnectionCd),
                     ScriptedFtpClient::cannotStart(transferFailure(27, QStringLiteral("Out of memory")))},
                    {Cd, Send},
                    tests::directoryChangeReport() + TransferLine + lines("!!!FTPの通信に失敗しました（Out of memory）(27)\r\n"),
                    true},
        // A request the server refuses ends with state 11; the SEND still follows a refused CD.
        FailurePath{"cdRefused",
                    {ScriptedFtpClient::endsInError(ScriptedFtpClient::RefusedCd, RefusedDirectory)},
                    {Cd, Send},
                    DirectoryLine + ConnectingLines + lines("接続完了しました\r\n") + DataLines + ErrorLine +
                        lines("サーバーがディレクトリの変更を断りました（サーバーの応答：550 No such directory.）\r\n") +
                        tests::fileTransferReport(),
                    false},
        FailurePath{"sendRefused",
                    {ScriptedFtpClient::completes(ScriptedFtpClient::NewConnectionCd),
                     ScriptedFtpClient::endsInError(ScriptedFtpClient::RefusedSend,
                                                    transferFailure(25, QStringLiteral("Failed FTP upload: 550")))},
                    {Cd, Send},
                    tests::directoryChangeReport() + TransferLine + lines("データ送受信中\r\n") + ClosingLines +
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
        FailurePath{"serverNotReachedInTime",
                    {ScriptedFtpClient::endsInError({1, 2, 3, 11}, Failure{Problem::ConnectTimedOut, {}, 0, 28, 0, {}, 20}),
                     ScriptedFtpClient::endsInError({1, 2, 3, 11}, Failure{Problem::ConnectTimedOut, {}, 0, 28, 0, {}, 20})},
                    {Cd, Send},
                    DirectoryLine + ConnectingLines + ErrorLine + lines("サーバーに 20 秒接続できません\r\n") + TransferLine +
                        ConnectingLines + ErrorLine + lines("サーバーに 20 秒接続できません\r\n"),
                    false},
        FailurePath{"serverStopsAnswering",
                    {ScriptedFtpClient::completes(ScriptedFtpClient::NewConnectionCd),
                     ScriptedFtpClient::endsInError(
                         {5, 6, 11}, Failure{Problem::ServerSilent, {}, 0, 28, 0, {}, 30})},
                    {Cd, Send},
                    tests::directoryChangeReport() + TransferLine + lines("データ送受信中\r\nデータ送受信中\r\n") +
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
// Each page's end is told with how it went; a one-page upload whose request
// cannot start ends with that page.
TEST_F(UploadSequenceTest, eachPageEndsWithItsOutcome)
{
    // The single reply goes to the CD of a.html, so the first upload ends before it has sent
    // anything.
    client.script({ScriptedFtpClient::cannotStart(transferFailure(3, QString()))});
    // The two sequences run side by side, so each needs a client of its own; with a shared one
    // their requests would draw on the same script.
    ScriptedFtpClient other;
    other.script({ScriptedFtpClient::completes(ScriptedFtpClient::NewConnectionCd),
                  ScriptedFtpClient::endsInError(ScriptedFtpClient::RefusedSend, transferFailure(25, QStringLiteral("550 no")))});
    // Two pages with the flag true, expected to stop at the first; the run below that goes on past
    // a failed page passes false.
    upload::UploadSequence first(client, {Server, QStringLiteral("www"), SetFolder, {QStringLiteral("a.html"), QStringLiteral("b.html")}, true, {}});
    upload::UploadSequence second(other, {Server, QStringLiteral("www"), SetFolder, {QStringLiteral("c.html")}, false, {}});
    std::vector<std::pair<QString, Status>> ended;
    // Connected before start(), so that no page can end unseen. Both sequences write to the same
    // list, in the order their pages end.
    for (upload::UploadSequence *sequence : {&first, &second})
        QObject::connect(sequence, &upload::UploadSequence::pageFinished,
                         [&](const QString &fileName, const Status &outcome) { ended.emplace_back(fileName, outcome); });
    int finished = 0;
    QObject::connect(&first, &upload::UploadSequence::finished, [&] { ++finished; });
    QObject::connect(&second, &upload::UploadSequence::finished, [&] { ++finished; });

    first.start();
    second.start();
    // Sleeps until events arrive, and goes on until both sequences have finished, not just the
    // first.
    while (finished < 2)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    // Three pages were given but only two ends are told, as b.html is never reached. The assertion
    // also guards the indexing below.
    ASSERT_EQ(ended.size(), 2u);  // the first upload stopped at a.html
    EXPECT_EQ(ended[0].first, QStringLiteral("a.html"));
    // The codes are those put into the scripts, 3 for the CD that could not start and 25 for the
    // refused SEND, so each failure reaches the signal with its code intact.
    EXPECT_EQ(ended[0].second.failure().transferCode, 3);
    EXPECT_EQ(ended[1].first, QStringLiteral("c.html"));
    EXPECT_EQ(ended[1].second.failure().transferCode, 25);
}

TEST_F(UploadSequenceTest, severalPages_eachFailureIsReportedAndTheOthersGoOn)
{
    const Failure cannotStart = transferFailure(RequestStillRunning, QStringLiteral("busy"));
    const Failure refused = transferFailure(25, QStringLiteral("550 no"));
    // Two replies for each page, a CD and then a SEND, since every page changes the directory
    // again. The fourth reply stops the second page's SEND and the sixth refuses the third's.
    client.script({ScriptedFtpClient::completes(ScriptedFtpClient::NewConnectionCd),
                   ScriptedFtpClient::completes(ScriptedFtpClient::SendOnOpenConnection),
                   ScriptedFtpClient::completes(ScriptedFtpClient::NewConnectionCd),
                   ScriptedFtpClient::cannotStart(cannotStart),
                   ScriptedFtpClient::completes(ScriptedFtpClient::NewConnectionCd),
                   ScriptedFtpClient::endsInError(ScriptedFtpClient::RefusedSend, refused)});
    const std::vector<QString> pages{QStringLiteral("200403.html"), QStringLiteral("200404.html"),
                                     QStringLiteral("200405.html")};

    const tests::SequenceRun run = tests::runSequence(client, {Server, QStringLiteral("www"), SetFolder, pages, false, {}});

    EXPECT_EQ(run.outcome.landed, std::vector<QString>{QStringLiteral("200403.html")});
    EXPECT_TRUE(run.outcome.failureReported);
    // Three pages with two requests each. A request that cannot start is recorded too, so index 5
    // is the SEND of the third page.
    ASSERT_EQ(client.requests().size(), 6u);
    EXPECT_EQ(client.requests()[5].operation,
              TransferOperation(SendFile{QString::fromUtf8("/home/a/Vorendel/日記/200405.html"), pages[2]}));
    const QString &text = run.text;
    EXPECT_TRUE(text.startsWith(pageProgressLine(1, 3, pages[0]) + directoryChangeLine())) << text.toStdString();
    // indexOf gives -1 for a missing line. The check that follows rejects that, and also a wrong
    // order, before the text is cut at these positions.
    const qsizetype second = text.indexOf(pageProgressLine(2, 3, pages[1]));
    const qsizetype third = text.indexOf(pageProgressLine(3, 3, pages[2]));
    ASSERT_TRUE(second > 0 && third > second) << text.toStdString();
    // The slice from the second progress line up to the third is all that the second page wrote,
    // so its failure must stand last in it, straight after the transfer line.
    EXPECT_TRUE(text.mid(second, third - second).endsWith(fileTransferLine() + failureLine(cannotStart)))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(failureLine(refused))) << text.toStdString();
    // One mark for each failed page. Here the refused SEND gets a "!!!" line too, unlike in the
    // one-page rows above, where only a request that cannot start has one.
    EXPECT_EQ(text.count(QStringLiteral("!!!")), 2);
    EXPECT_EQ(run.finishedSignals, 1);
}

}  // namespace
}  // namespace vorendel::upload
