/*
 * Sends pages through the sequence itself, without windows. runSequence() takes a control and a
 * request made of login, directory, set folder and pages, and gives back the status text together
 * with an outcome: whether a failure was reported and which pages landed. Tests prepare the local
 * files and the server's options first, run the sequence, then hold the text and outcome against
 * what lies under the server's root and, in places, the commands it received.
 */
#include "upload/UploadSequence.h"

#include "support/FtpServer.h"
#include "support/SequenceRun.h"
#include "support/TempFolder.h"
#include "support/UploadReport.h"
#include "upload/TransferControl.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

// The upload sequence through the real transfer control, against a real
// FTP server: the bytes that land, and the failures only a real client gives.
namespace vorendel::upload {
namespace {

class UploadSequenceServerTest : public ::testing::Test {
protected:
    // Sends one page with the login as it stands at the time of the call, so a test can alter
    // login beforehand.
    tests::SequenceRun upload(const QString &directory, const QString &page)
    {
        return tests::runSequence(control, {login, directory, setFolder.path(), {page}, true, {}});
    }

    // login is filled from the server, so the server has to be declared, and thereby started,
    // before it.
    tests::FtpServer server;
    tests::TempFolder setFolder;
    TransferControl control;
    ServerLogin login{server.url(), server.user(), server.password()};
};

TEST_F(UploadSequenceServerTest, landsThePageInTheDirectoryWithEveryStateLine)
{
    // The directory must exist on the server before the run, or the change to it would be refused.
    QDir(QString::fromStdString(server.root().string())).mkpath(QStringLiteral("www"));
    const QByteArray page = tests::cp932("<html>四月\r\n</html>\r\n");
    tests::writeFileBytes(setFolder / "200404.html", page);

    const tests::SequenceRun run = upload(QStringLiteral("www"), QStringLiteral("200404.html"));

    EXPECT_EQ(run.text, tests::fullUploadText());
    EXPECT_FALSE(run.outcome.failureReported);
    EXPECT_EQ(run.outcome.landed, std::vector<QString>{QStringLiteral("200404.html")});
    EXPECT_EQ(tests::readFileBytes(server.root() / "www" / "200404.html"), page);
}

TEST_F(UploadSequenceServerTest, aPageGoneBeforeItIsSent_endsWithTheFailureLine)
{
    // The page is never created, so the directory step succeeds and only the send fails.
    const tests::SequenceRun run = upload(QString(), QStringLiteral("gone.html"));

    const QString failurePrefix = QString::fromUtf8("**ファイルを転送します**\r\n!!!送るファイルを読めません：") +
                                  QString::fromStdString((setFolder / "gone.html").string()) + QStringLiteral(": ");
    const qsizetype failureAt = run.text.indexOf(failurePrefix);
    // Stops the test when the line is missing, since left() with a negative length would return
    // the whole text and make the next comparison misleading.
    ASSERT_GE(failureAt, 0) << run.text.toStdString();
    EXPECT_EQ(run.text.left(failureAt), tests::directoryChangeReport());
    EXPECT_TRUE(run.text.endsWith(QStringLiteral("(37)\r\n"))) << run.text.toStdString();  // libcurl: cannot read the file
    // Ten lines of the directory change, then the heading of the send and the failure line make
    // 12, so nothing is printed after the failure and no state line comes between.
    EXPECT_EQ(run.text.count(QStringLiteral("\r\n")), 12);
    EXPECT_TRUE(run.outcome.failureReported);
    EXPECT_TRUE(run.outcome.landed.empty());
    EXPECT_FALSE(std::filesystem::exists(server.root() / "gone.html"));
}

// A FIFO where the page was (nobody writes it, so an ordinary open would
// hold the worker for good): the send ends at once with the reason, and
// the FIFO stays.
TEST_F(UploadSequenceServerTest, aFifoInThePagesPlace_endsWithTheFailureLineAtOnce)
{
    // An ASSERT, because without the FIFO the run would only repeat the case of a missing page.
    ASSERT_EQ(::mkfifo((setFolder / "200404.html").c_str(), 0600), 0);

    const tests::SequenceRun run = upload(QString(), QStringLiteral("200404.html"));

    // The whole text can be compared here, unlike for the missing page, because the reason is the
    // program's own wording and not the system's.
    EXPECT_EQ(run.text, tests::directoryChangeReport() +
                            QString::fromUtf8("**ファイルを転送します**\r\n!!!送るファイルを読めません：") +
                            QString::fromStdString((setFolder / "200404.html").string()) +
                            QString::fromUtf8(": 通常のファイルではありません(37)\r\n"));
    EXPECT_TRUE(run.outcome.failureReported);
    EXPECT_TRUE(run.outcome.landed.empty());
    // symlink_status() looks at the entry itself without opening it or following a link, so the
    // check cannot hang on the FIFO.
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(setFolder / "200404.html")));
    EXPECT_FALSE(std::filesystem::exists(server.root() / "200404.html"));
}

TEST_F(UploadSequenceServerTest, noServerToAskForTheDirectory_stopsBeforeTheSend)
{
    // Without a URL the directory change itself cannot start. The expected text therefore has just
    // its heading and the failure line, with no heading for the send, even though the page is
    // there to be sent.
    login.url.clear();
    tests::writeFileBytes(setFolder / "200404.html", "page");

    const tests::SequenceRun run = upload(QStringLiteral("www"), QStringLiteral("200404.html"));

    EXPECT_EQ(run.text,
              QString::fromUtf8("**ディレクトリ変更要求をします**\r\n"
                                "!!!FTP設定のURLを使えません。「ftp://サーバー名」「ftpes://サーバー名」「ftps://サーバー名」「sftp://サーバー名」か「サーバー名」の形で書いて下さい(3)\r\n"));
    EXPECT_TRUE(run.outcome.failureReported);
}

// A server that lets no mode be set: the pages land all the same, with one
// note for the whole run and no failure.
TEST(UploadSequenceServer, aServerRefusingSiteChmodIsNotedOnceAndThePagesLand)
{
    // Both options must be set before the server is built from them.
    tests::FtpServer::Options options;
    options.refusesChmod = true;
    options.withoutMlst = true;  // the modes come from the pages' LIST lines
    tests::FtpServer server(options);
    tests::TempFolder setFolder;
    for (const char *name : {"200404.html", "200405.html"}) {
        tests::writeFileBytes(setFolder / name, "new page");
        // The pages are already on the server under the same names, so there are earlier modes to
        // keep; the new contents must still replace the old.
        tests::writeFileBytes(server.root() / name, "earlier page");
    }
    TransferControl control;

    const tests::SequenceRun run = tests::runSequence(
        control, {{server.url(), server.user(), server.password()},
                  QString(),
                  setFolder.path(),
                  {QStringLiteral("200404.html"), QStringLiteral("200405.html")},
                  false, {}});

    const QString note = QString::fromUtf8("（このサーバーではページの属性を保てません）\r\n");
    const QString first = QStringLiteral("1 / 2: 200404.html\r\n") + tests::fullUploadText();
    // The note comes once, after the first page's report. The second page follows with its own "2
    // / 2" line and full report but no note.
    EXPECT_EQ(run.text, first + note + QStringLiteral("2 / 2: 200405.html\r\n") + tests::fullUploadText());
    EXPECT_FALSE(run.outcome.failureReported);
    EXPECT_EQ(run.outcome.landed, (std::vector<QString>{QStringLiteral("200404.html"), QStringLiteral("200405.html")}));
    EXPECT_EQ(tests::readFileBytes(server.root() / "200405.html"), QByteArray("new page"));
    // The mode is looked up once for each page, the second included, although setting it was
    // already refused for the first.
    EXPECT_EQ(server.commands().filter(QStringLiteral("LIST ")),
              (QStringList{QStringLiteral("LIST 200404.html"), QStringLiteral("LIST 200405.html")}));
    EXPECT_TRUE(server.commands().filter(QStringLiteral("MLST")).isEmpty());
}

// A server that repeats the password in its replies: the status window
// never shows it.
TEST(UploadSequenceServer, aReplyRepeatingThePasswordIsShownWithStarsInstead)
{
    tests::FtpServer::Options options;
    // The replies go out in order: the greeting, the answer to the user name, the answer to the
    // password. The last one holds the password twice, so replacing only its first occurrence
    // would not pass.
    options.sayThenSilent = {QStringLiteral("220 ready"), QStringLiteral("331 Password for secret"),
                             QStringLiteral("530 Login incorrect for secret, secret")};
    tests::FtpServer server(options);
    tests::TempFolder setFolder;
    tests::writeFileBytes(setFolder / "p.html", "page");
    TransferControl control;

    const tests::SequenceRun run =
        tests::runSequence(control, {{server.url(), QStringLiteral("taro"), QStringLiteral("secret")},
                                     QString(),
                                     setFolder.path(),
                                     {QStringLiteral("p.html")},
                                     true, {}});

    // Shows that the reply itself does reach the status text, with both occurrences replaced;
    // otherwise the check below would also pass on a text that left the reply out.
    EXPECT_TRUE(run.text.contains(QStringLiteral("530 Login incorrect for ***, ***"))) << run.text.toStdString();
    EXPECT_FALSE(run.text.contains(QStringLiteral("secret"))) << run.text.toStdString();
}

}  // namespace
}  // namespace vorendel::upload
