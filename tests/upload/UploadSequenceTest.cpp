#include "upload/UploadSequence.h"

#include "support/FtpServer.h"
#include "support/TempFolder.h"
#include "upload/StatusLines.h"

#include <QDir>

#include <gtest/gtest.h>

#include <vector>

namespace vorendel::upload {
namespace {

using Steps = std::vector<QString>;

// --- the status lines ---------------------------------------------------

struct StateCase {
    int state;
    const char *line;
};

void PrintTo(const StateCase &c, std::ostream *out)
{
    *out << "state " << c.state;
}

class StateLines : public ::testing::TestWithParam<StateCase> {};

TEST_P(StateLines, areTheFixedTextsEachEndingWithCrLf)
{
    EXPECT_EQ(StateLine(GetParam().state), QString::fromUtf8(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(
    EveryState, StateLines,
    ::testing::Values(StateCase{1, "接続先を探しています...\r\n"}, StateCase{2, "接続先を発見しました\r\n"},
                      StateCase{3, "接続しています...\r\n"}, StateCase{4, "接続完了しました\r\n"},
                      StateCase{5, "データ送受信中\r\n"}, StateCase{6, "データ送受信中\r\n"},
                      StateCase{7, "データ送受信中\r\n"}, StateCase{8, "データ送受信中\r\n"},
                      StateCase{9, "接続を切断しています...\r\n"}, StateCase{10, "正常に切断できました\r\n"},
                      StateCase{11, "エラーが発生しました！\r\n    \r\n"},
                      StateCase{12, "全ての動作が完了しました\r\n"}, StateCase{0, "\r\n"}, StateCase{13, "\r\n"},
                      StateCase{-1, "\r\n"}, StateCase{65535, "\r\n"}),
    [](const ::testing::TestParamInfo<StateCase> &info) {
        const int state = info.param.state;
        return (state < 0 ? std::string("minus") : std::string("state")) + std::to_string(std::abs(state));
    });

TEST(StatusLines, errorStateCarriesTheDescriptionAfterFourBlanks)
{
    EXPECT_EQ(StateLine(11, QStringLiteral("Access denied (the server answered \"550 No such file\")")),
              QString::fromUtf8("エラーが発生しました！\r\n    Access denied (the server answered \"550 No such file\")\r\n"));
}

TEST(StatusLines, progressAndFailureLines)
{
    EXPECT_EQ(DirectoryChangeLine(), QString::fromUtf8("**ディレクトリ変更要求をします**\r\n"));
    EXPECT_EQ(FileTransferLine(), QString::fromUtf8("**ファイルを転送します**\r\n"));
    EXPECT_EQ(FailureLine({-2, QStringLiteral("busy")}), QStringLiteral("!!!busy(-2)\r\n"));
    EXPECT_EQ(FailureLine({26, QStringLiteral("cannot read")}), QStringLiteral("!!!cannot read(26)\r\n"));
}

TEST(UploadOperations, areSentUnquotedWithTheFullLocalPath)
{
    EXPECT_EQ(ChangeDirectoryOperation(QString()), QStringLiteral("CD "));
    EXPECT_EQ(ChangeDirectoryOperation(QStringLiteral("my pages")), QStringLiteral("CD my pages"));
    EXPECT_EQ(SendOperation("/home/a/Vorendel/日記", QStringLiteral("my page.html")),
              QString::fromUtf8("SEND /home/a/Vorendel/日記/my page.html my page.html"));
}

// --- the sequence against a real server -----------------------------------

// Records what the upload does to the status window and the main window,
// in order, with the state lines the main window's handler appends.
class RecordedUpload : public StatusText, public TransferWindow {
public:
    void show() override { steps.push_back(QStringLiteral("show")); }
    void replace(const QString &text) override { steps.push_back(QStringLiteral("replace ") + text); }
    void append(const QString &text) override { steps.push_back(QStringLiteral("append ") + text); }
    void beginTransfer() override { steps.push_back(QStringLiteral("busy")); }
    void endTransfer() override { steps.push_back(QStringLiteral("idle")); }
    void beep() override { steps.push_back(QStringLiteral("beep")); }

    Steps steps;
};

class UploadSequenceTest : public ::testing::Test {
protected:
    UploadSequenceTest()
    {
        control.setURL(server.url());
        control.setUserName(server.user());
        control.setPassword(server.password());
        QObject::connect(&control, &TransferControl::StateChanged, [this](int state) {
            const auto error = state == 11 ? control.lastError() : std::nullopt;
            recorded.append(StateLine(state, error ? error->description : QString()));
        });
    }

    static Steps stateSteps(std::initializer_list<int> states)
    {
        Steps steps;
        for (int state : states)
            steps.push_back(QStringLiteral("append ") + StateLine(state));
        return steps;
    }

    testing::FtpServer server;
    testing::TempFolder setFolder;
    TransferControl control;
    RecordedUpload recorded;
};

TEST_F(UploadSequenceTest, showsBusiesReplacesThenCdAndSendWithTheirLinesThenIdles)
{
    QDir(QString::fromStdString(server.root().string())).mkpath(QStringLiteral("www"));
    const QByteArray page = testing::cp932("<html>四月\r\n</html>\r\n");
    testing::writeFileBytes(setFolder / "200404.html", page);

    UploadFile(control, {QStringLiteral("www"), setFolder.path(), QStringLiteral("200404.html")}, recorded, recorded);

    Steps expected{QStringLiteral("show"), QStringLiteral("busy"), QStringLiteral("replace ") + DirectoryChangeLine()};
    for (const QString &step : stateSteps({1, 2, 3, 4, 5, 6, 7, 8, 12}))
        expected.push_back(step);
    expected.push_back(QStringLiteral("append ") + FileTransferLine());
    for (const QString &step : stateSteps({5, 6, 7, 8, 9, 10, 12}))
        expected.push_back(step);
    expected.push_back(QStringLiteral("idle"));
    EXPECT_EQ(recorded.steps, expected);
    EXPECT_EQ(testing::readFileBytes(server.root() / "www" / "200404.html"), page);
}

TEST_F(UploadSequenceTest, requestThatCannotStart_endsWithTheFailureLineABeepAndTheWindowEnabled)
{
    // The page has gone since it was chosen: the SEND cannot start.
    UploadFile(control, {QString(), setFolder.path(), QStringLiteral("gone.html")}, recorded, recorded);

    ASSERT_GE(recorded.steps.size(), 4u);
    const Steps tail(recorded.steps.end() - 4, recorded.steps.end());
    EXPECT_EQ(tail[0], QStringLiteral("append ") + FileTransferLine());
    EXPECT_TRUE(tail[1].startsWith(QStringLiteral("append !!!"))) << tail[1].toStdString();
    EXPECT_TRUE(tail[1].contains(QLatin1String("gone.html")));
    EXPECT_TRUE(tail[1].endsWith(QStringLiteral("(37)\r\n"))) << tail[1].toStdString();  // libcurl: cannot read the file
    EXPECT_EQ(tail[2], QStringLiteral("beep"));
    EXPECT_EQ(tail[3], QStringLiteral("idle"));
    EXPECT_EQ(std::count(recorded.steps.begin(), recorded.steps.end(), QStringLiteral("idle")), 1);
    EXPECT_FALSE(std::filesystem::exists(server.root() / "gone.html"));
}

TEST_F(UploadSequenceTest, noServerToAskForTheDirectory_stopsBeforeTheSend)
{
    control.setURL(QString());
    testing::writeFileBytes(setFolder / "200404.html", "page");

    UploadFile(control, {QStringLiteral("www"), setFolder.path(), QStringLiteral("200404.html")}, recorded, recorded);

    ASSERT_EQ(recorded.steps.size(), 6u);
    EXPECT_EQ(recorded.steps[2], QStringLiteral("replace ") + DirectoryChangeLine());
    EXPECT_TRUE(recorded.steps[3].startsWith(QStringLiteral("append !!!"))) << recorded.steps[3].toStdString();
    EXPECT_EQ(recorded.steps[4], QStringLiteral("beep"));
    EXPECT_EQ(recorded.steps[5], QStringLiteral("idle"));
}

}  // namespace
}  // namespace vorendel::upload
