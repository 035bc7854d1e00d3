/*
 * Sends pages through tests::RequestDriver to a vsftpd started for each test, then compares the
 * state numbers, the outcome, the files on the server and the server's log. FtpsUpload holds the
 * shared steps: use() points the driver at a server, run() makes one request and waits for its
 * end, send() writes a local file and builds the operation for it. TrustedUpload adds a folder for
 * pins and scripted answers, and ModeKeepingUpload looks at file modes. An upload takes two
 * requests, CD and then SEND on the connection it left open, so their order matters.
 */
#include "support/RequestDriver.h"
#include "upload/TransferControl.h"
#include "support/FailureText.h"

#include "support/AnsweredQuestions.h"
#include "support/TempFolder.h"
#include "support/VsftpdServer.h"
#include "upload/CertificatePins.h"
#include "upload/TrustQuestions.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

// Uploads over FTP with TLS to a real vsftpd that refuses clear-text logins
// and data; its certificate is issued by a test authority that
// VORENDEL_EXTRA_CA points to, or self-signed.
namespace vorendel::upload {
namespace {

using States = std::vector<int>;
using tests::AnsweredQuestions;
using tests::VsftpdServer;

// The full run of states for a first request that goes well, ending in 12. A request that fails
// ends in 11 instead.
const States NewConnectionCd{1, 2, 3, 4, 5, 6, 7, 8, 12};
// A SEND after a CD starts at 5, as the connection is open already, and passes through 9 and 10,
// which a CD does not.
const States SendOnOpenConnection{5, 6, 7, 8, 9, 10, 12};

// The fingerprint as `openssl x509 -fingerprint -sha256` prints it.
QString opensslFingerprint(const QString &certificateFile)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-in"), certificateFile,
                                              QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                                              QStringLiteral("-sha256")});
    // Waits at most ten seconds; a program that did not start or finish leaves the output empty or
    // short, and the comparison in the test fails.
    openssl.waitForFinished(10000);
    const QString line = QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
    // Keeps what follows the first equals sign: "sha256 Fingerprint=AB:CD" gives "AB:CD". Without
    // one, indexOf() gives -1 and the whole line is returned.
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

class FtpsUpload : public ::testing::TestWithParam<VsftpdServer::Tls> {
protected:
    // Call it once in a test: each call adds another connection, and a second one would record
    // every state twice.
    void use(const VsftpdServer &server)
    {
        // The variable belongs to the whole process and outlives the test, so each test sets it
        // again through this call.
        qputenv("VORENDEL_EXTRA_CA", server.caFile().toUtf8());
        control.setURL(server.url());
        control.setUserName(server.user());
        control.setPassword(server.password());
        QObject::connect(&control, &tests::RequestDriver::stateNumber, [this](int state) { states.push_back(state); });
    }
    // Turns a request into a plain call: it returns when the request has ended, with the states of
    // that request alone. Whether it went well is told by the last state and by lastOutcome().
    States run(const QString &operation)
    {
        states.clear();
        EXPECT_TRUE(control.execute(control.URL(), operation));
        control.waitForEnd();
        return states;
    }
    // Writes the file at once and returns the operation, as in "SEND /tmp/x/p.html p.html": the
    // local path, then the name on the server. A name with a folder in it needs that folder to
    // exist under local beforehand.
    QString send(const QString &name, const QByteArray &bytes)
    {
        tests::writeFileBytes(local / name.toStdString(), bytes);
        return QStringLiteral("SEND ") + QString::fromStdString((local / name.toStdString()).string()) + QLatin1Char(' ') + name;
    }

    tests::TempFolder local;
    tests::RequestDriver control;
    States states;
};

TEST_P(FtpsUpload, aVerifiedServerGetsThePageWithTheStatesOfPlainFtp)
{
    VsftpdServer server(GetParam(), VsftpdServer::Certificate::FromTestAuthority);
    use(server);
    std::filesystem::create_directory(server.root() / "www");
    // Opened to everyone, so that the account the server works under can write here whoever runs
    // the test.
    std::filesystem::permissions(server.root() / "www", std::filesystem::perms::all);

    EXPECT_EQ(run(QStringLiteral("CD www")), NewConnectionCd) << vorendel::failureText(control.lastOutcome().failure());
    EXPECT_EQ(run(send(QStringLiteral("202405.html"), "<html>\r\n")), SendOnOpenConnection)
        << vorendel::failureText(control.lastOutcome().failure());

    // The CR LF must arrive as it was sent, so the transfer may not convert line ends.
    EXPECT_EQ(tests::readFileBytes(server.root() / "www/202405.html"), QByteArray("<html>\r\n"));
    // The page travels under this part name and is renamed at the end; a part file left behind
    // would mean that the rename did not happen.
    EXPECT_FALSE(std::filesystem::exists(server.root() / "www/.202405.html.vorendel-part"));
}

// A page of many data packets: TLS on the data connection must end cleanly
// for the server to confirm the whole file.
TEST_P(FtpsUpload, aPageOfAMegabyteArrivesWhole)
{
    VsftpdServer server(GetParam(), VsftpdServer::Certificate::FromTestAuthority);
    use(server);
    QByteArray page;
    // Adds numbered lines until the page has at least 1048576 bytes. As no two lines are alike, a
    // block that is lost, doubled or out of place shows in the comparison.
    for (int line = 0; page.size() < 1024 * 1024; ++line)
        page += "<p>" + QByteArray::number(line) + "</p>\r\n";

    // Each round opens a new connection with its CD, and from the second round on the page
    // replaces one that is already there.
    for (int repetition = 0; repetition < 3; ++repetition) {
        EXPECT_EQ(run(QStringLiteral("CD ")), NewConnectionCd) << vorendel::failureText(control.lastOutcome().failure());
        EXPECT_EQ(run(send(QStringLiteral("202405.html"), page)), SendOnOpenConnection)
            << vorendel::failureText(control.lastOutcome().failure());
        EXPECT_EQ(tests::readFileBytes(server.root() / "202405.html"), page);
    }
}

TEST_P(FtpsUpload, aCertificateThatDoesNotVerifyEndsTheRequestBeforeTheLogin)
{
    VsftpdServer server(GetParam(), VsftpdServer::Certificate::SelfSigned);
    use(server);
    // Must come after use(), which sets this variable for the server's own authority file.
    qputenv("VORENDEL_EXTRA_CA", "");

    EXPECT_EQ(run(QStringLiteral("CD ")).back(), 11);
    // Stops the test here if the request went well, since the next line reads the failure of the
    // outcome.
    ASSERT_FALSE(control.lastOutcome());
    EXPECT_EQ(control.lastOutcome().failure().transferCode, 60);  // libcurl: peer certificate cannot be verified
    // After the failed CD there is no logged-in connection to send on, so the SEND must fail too
    // instead of going ahead in some other way.
    EXPECT_EQ(run(send(QStringLiteral("p.html"), "page")).back(), 11);
    EXPECT_FALSE(std::filesystem::exists(server.root() / "p.html"));
}

TEST_P(FtpsUpload, aWrongPasswordIsRefusedOverTls)
{
    VsftpdServer server(GetParam(), VsftpdServer::Certificate::FromTestAuthority);
    use(server);
    // Replaces the right password that use() has just set.
    control.setPassword(QStringLiteral("not the password"));

    EXPECT_EQ(run(QStringLiteral("CD ")).back(), 11);
    ASSERT_FALSE(control.lastOutcome());
    EXPECT_EQ(control.lastOutcome().failure().transferCode, 67);  // libcurl: login denied
    // The server's answer is kept with the failure, and the password must not turn up in it.
    EXPECT_FALSE(control.lastOutcome().failure().peerText.contains(QLatin1String("not the password")));
}

// The set folder that holds the pins.
class TrustedUpload : public FtpsUpload {
protected:
    // The driver gets the address of the questions, so they must live as long as requests run on
    // it.
    void trustWith(TrustQuestions &questions, tests::RequestDriver &on)
    {
        on.setTrust(&questions, pinsFile());
    }
    std::filesystem::path pinsFile() const { return set.path() / CertificatePinsFileName; }
    // Runs CD and SEND one after the other and returns the states of both in one list. The SEND is
    // tried even when the CD has failed, which the test of a refused certificate relies on. It
    // makes its own connection, so it also works with a driver that use() was not called for.
    States upload(tests::RequestDriver &on, const QString &name, const QByteArray &bytes)
    {
        States seen;
        const auto connection = QObject::connect(&on, &tests::RequestDriver::stateNumber, [&seen](int state) { seen.push_back(state); });
        // The list is built before the first round, so send() has written the local file before
        // the CD runs.
        for (const QString &operation : {QStringLiteral("CD "), send(name, bytes)}) {
            EXPECT_TRUE(on.execute(on.URL(), operation));
            on.waitForEnd();
        }
        // The lambda refers to the local list, so it must be disconnected before this call
        // returns; the driver lives on.
        QObject::disconnect(connection);
        return seen;
    }

    tests::TempFolder set;
};

TEST_P(TrustedUpload, anUntrustedCertificateAnsweredYesIsPinnedAndNotAskedAgain)
{
    VsftpdServer server(GetParam(), VsftpdServer::Certificate::SelfSigned);
    use(server);
    qputenv("VORENDEL_EXTRA_CA", "");
    AnsweredQuestions yes(true);
    trustWith(yes, control);

    EXPECT_EQ(upload(control, QStringLiteral("p.html"), "first").back(), 12) << vorendel::failureText(control.lastOutcome().failure());

    // CD and SEND together ask once: the answer given during the CD also covers the SEND.
    ASSERT_EQ(yes.asked.size(), 1u);
    EXPECT_EQ(yes.asked[0].server, server.url().mid(server.url().indexOf(QLatin1String("://")) + 3));
    // Compared with what openssl computes from the certificate file, so the fingerprint shown does
    // not vouch for itself.
    EXPECT_EQ(yes.asked[0].fingerprint, opensslFingerprint(server.certificateFile()));
    EXPECT_FALSE(yes.asked[0].reason.isEmpty());
    EXPECT_EQ(tests::readFileBytes(server.root() / "p.html"), QByteArray("first"));
    const QByteArray pins = tests::readFileBytes(pinsFile());
    EXPECT_TRUE(pins.startsWith(server.url().replace(QLatin1String("ftpes://"), QLatin1String("ftp://")).toUtf8() + " sha256//"))
        << pins.toStdString();
    EXPECT_TRUE(pins.endsWith('\n'));
    EXPECT_TRUE(server.protocolLog().contains("PASS")) << "the log that shows no PASS in the other cases";

    // Another run of the program: the pin is read from the set folder.
    tests::RequestDriver later;
    // Answers No, so a question asked by mistake would also make the second upload fail.
    AnsweredQuestions unused(false);
    trustWith(unused, later);
    // use() sets up the fixture's own driver only, so this one is given its address and login
    // here.
    later.setURL(server.url());
    later.setUserName(server.user());
    later.setPassword(server.password());
    EXPECT_EQ(upload(later, QStringLiteral("p.html"), "second").back(), 12) << vorendel::failureText(later.lastOutcome().failure());
    EXPECT_TRUE(unused.asked.empty());
    EXPECT_EQ(tests::readFileBytes(server.root() / "p.html"), QByteArray("second"));
}

TEST_P(TrustedUpload, aTrustThatCannotBeWrittenDownHoldsForThisUploadAndIsReported)
{
    VsftpdServer server(GetParam(), VsftpdServer::Certificate::SelfSigned);
    use(server);
    qputenv("VORENDEL_EXTRA_CA", "");
    AnsweredQuestions yes(true);
    // The folder in this path is never created, so the pin file cannot be written.
    const std::filesystem::path unwritable = set.path() / "removed folder" / CertificatePinsFileName;
    control.setTrust(&yes, unwritable);

    // The trust given during the CD must be remembered in memory, since the SEND finds no pin on
    // disk.
    EXPECT_EQ(upload(control, QStringLiteral("p.html"), "page").back(), 12) << vorendel::failureText(control.lastOutcome().failure());

    EXPECT_EQ(tests::readFileBytes(server.root() / "p.html"), QByteArray("page"));
    ASSERT_EQ(yes.notKept.size(), 1u);
    EXPECT_EQ(yes.notKept[0].problem, Problem::System);
    // The report carries the full path of the pin file, which the warning needs to say what could
    // not be written.
    EXPECT_EQ(yes.notKept[0].path, unwritable);
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

TEST_P(TrustedUpload, anUntrustedCertificateAnsweredNoEndsWithoutTheLoginAndAsksOnce)
{
    VsftpdServer server(GetParam(), VsftpdServer::Certificate::SelfSigned);
    use(server);
    qputenv("VORENDEL_EXTRA_CA", "");
    AnsweredQuestions no(false);
    trustWith(no, control);

    // The CD is refused, and the SEND is tried all the same.
    const States seen = upload(control, QStringLiteral("p.html"), "page");

    EXPECT_EQ(std::count(seen.begin(), seen.end(), 11), 2) << "the CD and the SEND both end with state 11";
    EXPECT_EQ(control.lastOutcome().failure().transferCode, 60);
    // One question for two failed requests: the No is remembered just as a Yes would be.
    EXPECT_EQ(no.asked.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(server.root() / "p.html"));
    EXPECT_FALSE(std::filesystem::exists(pinsFile()));
    // Not even the user name may have reached the server, so the refusal comes before the login
    // starts.
    EXPECT_FALSE(server.protocolLog().contains("USER")) << server.protocolLog().toStdString();
    EXPECT_FALSE(server.protocolLog().contains("PASS"));
}

TEST_P(TrustedUpload, aPinnedServerShowingAnotherKeyIsRefusedWithoutAQuestion)
{
    VsftpdServer server(GetParam(), VsftpdServer::Certificate::SelfSigned);
    use(server);
    qputenv("VORENDEL_EXTRA_CA", "");
    const QByteArray serverUrl = server.url().replace(QLatin1String("ftpes://"), QLatin1String("ftp://")).toUtf8();
    // 32 bytes in base64 have the form of a SHA-256 pin but do not match the server's key. The pin
    // is filed under the same address form that trusting a server writes, or it would not be
    // found.
    ASSERT_TRUE(CertificatePins(pinsFile()).trust(serverUrl, "sha256//" + QByteArray(32, 'k').toBase64()));
    // Answers Yes, so that a question, if one were asked, could let the upload through and the
    // checks below would notice.
    AnsweredQuestions yes(true);
    trustWith(yes, control);

    const States seen = upload(control, QStringLiteral("p.html"), "page");

    EXPECT_EQ(seen.back(), 11);
    EXPECT_EQ(control.lastOutcome().failure().transferCode, 90);  // libcurl: the pinned public key does not match
    EXPECT_TRUE(yes.asked.empty());
    EXPECT_FALSE(std::filesystem::exists(server.root() / "p.html"));
    EXPECT_FALSE(server.protocolLog().contains("PASS"));
}

TEST_P(TrustedUpload, aCertificateFromATrustedAuthorityAsksNothing)
{
    VsftpdServer server(GetParam(), VsftpdServer::Certificate::FromTestAuthority);
    use(server);
    // Answers No, so the upload can succeed only if nothing is asked.
    AnsweredQuestions no(false);
    trustWith(no, control);

    EXPECT_EQ(upload(control, QStringLiteral("p.html"), "page").back(), 12) << vorendel::failureText(control.lastOutcome().failure());
    EXPECT_TRUE(no.asked.empty());
    EXPECT_EQ(tests::readFileBytes(server.root() / "p.html"), QByteArray("page"));
    // A certificate that verifies by itself needs no pin, so no file may appear.
    EXPECT_FALSE(std::filesystem::exists(pinsFile()));
}

// TEST_P cases belong to the fixture they name, so this derived class needs its own instantiation
// and does not run the cases of FtpsUpload again. The lambda puts the scheme at the end of each
// test name.
INSTANTIATE_TEST_SUITE_P(Tls, TrustedUpload, ::testing::Values(VsftpdServer::Tls::Explicit, VsftpdServer::Tls::Implicit),
                         [](const auto &info) {
                             return std::string(info.param == VsftpdServer::Tls::Explicit ? "ftpes" : "ftps");
                         });

INSTANTIATE_TEST_SUITE_P(Tls, FtpsUpload, ::testing::Values(VsftpdServer::Tls::Explicit, VsftpdServer::Tls::Implicit),
                         [](const auto &info) {
                             return std::string(info.param == VsftpdServer::Tls::Explicit ? "ftpes" : "ftps");
                         });

// vsftpd makes new files 0600 (its umask): a page replaced through a part
// file would come back unreadable for the web server. The part file is
// given the old page's mode, read from its LIST line (vsftpd has no MLST),
// by SITE CHMOD before the rename; a new page keeps the server's own mode.
class ModeKeepingUpload : public FtpsUpload {};

// The mask leaves the permission bits and the set-id and sticky bits, so the result can be
// compared with an octal mode.
std::filesystem::perms modeOf(const std::filesystem::path &file)
{
    return std::filesystem::status(file).permissions() & std::filesystem::perms::mask;
}

TEST_P(ModeKeepingUpload, aReplacedPageKeepsItsModeAndANewOneTakesTheServers)
{
    using std::filesystem::perms;
    VsftpdServer server(GetParam(), VsftpdServer::Certificate::FromTestAuthority);
    use(server);
    std::filesystem::create_directory(server.root() / "www");
    std::filesystem::permissions(server.root() / "www", perms::all);
    tests::writeFileBytes(server.root() / "www/p.html", "earlier page");
    // 0644 differs from the 0600 the server would give, so a mode that is kept can be told from
    // one that is new.
    std::filesystem::permissions(server.root() / "www/p.html", static_cast<perms>(0644));

    EXPECT_EQ(run(QStringLiteral("CD www")), NewConnectionCd) << vorendel::failureText(control.lastOutcome().failure());
    EXPECT_EQ(run(send(QStringLiteral("p.html"), "new page")), SendOnOpenConnection)
        << vorendel::failureText(control.lastOutcome().failure());
    // Each upload begins with its own CD, which opens a new connection again, as the states show.
    EXPECT_EQ(run(QStringLiteral("CD www")), NewConnectionCd);
    EXPECT_EQ(run(send(QStringLiteral("new.html"), "new")), SendOnOpenConnection);

    EXPECT_EQ(tests::readFileBytes(server.root() / "www/p.html"), QByteArray("new page"));
    EXPECT_EQ(modeOf(server.root() / "www/p.html"), static_cast<perms>(0644));
    EXPECT_EQ(modeOf(server.root() / "www/new.html"), static_cast<perms>(0600));
    const QByteArray log = server.protocolLog();
    // One SITE CHMOD for two uploads: the replaced page needs it, while new.html has no earlier
    // mode to take over.
    EXPECT_EQ(log.count("\"SITE CHMOD "), 1) << log.toStdString();
    // The command names the part file, not p.html, so the page already has its mode when it
    // appears under its final name.
    EXPECT_TRUE(log.contains("\"SITE CHMOD 644 .p.html.vorendel-part\"")) << log.toStdString();
}

// A whole site in the order of a publication: the picture into its month
// folder (made by MKD), the month pages, the index, the feed last, as
// vsftpd's own log shows them; a picture sent again keeps its mode, read
// from the LIST line of the file in its folder.
TEST_P(ModeKeepingUpload, aWholeSiteLandsInOrderAndAPictureSentAgainKeepsItsMode)
{
    using std::filesystem::perms;
    VsftpdServer server(GetParam(), VsftpdServer::Certificate::FromTestAuthority);
    use(server);
    std::filesystem::create_directory(server.root() / "www");
    std::filesystem::permissions(server.root() / "www", perms::all);
    // send() writes the picture to this folder on the local side. On the server the folder is not
    // prepared, so the upload has to make it.
    std::filesystem::create_directory(local / "200404");
    // The length 17 counts the picture's 16 characters and the closing zero byte. With CR LF, a
    // lone LF and a zero inside, any conversion of the bytes would show.
    const std::vector<std::pair<QString, QByteArray>> site{
        {QStringLiteral("200404/3-1.png"), QByteArray("\x89PNG\r\n\x1a\n picture", 17)},
        {QStringLiteral("200403.html"), "<p>March</p>\r\n"},
        {QStringLiteral("200404.html"), "<img src=\"200404/3-1.png\">\r\n"},
        {QStringLiteral("index.html"), "<a href=\"200404.html\">4</a>\r\n"},
        {QStringLiteral("atom.xml"), "<feed/>\n"}};
    for (const auto &[name, bytes] : site) {
        EXPECT_EQ(run(QStringLiteral("CD www")).back(), 12);
        EXPECT_EQ(run(send(name, bytes)).back(), 12) << name.toStdString() << ' '
                                                     << vorendel::failureText(control.lastOutcome().failure());
    }
    // Compared only after the whole site was sent, so a later upload that damaged an earlier file
    // is noticed too.
    for (const auto &[name, bytes] : site)
        EXPECT_EQ(tests::readFileBytes(server.root() / "www" / name.toStdString()), bytes) << name.toStdString();
    QByteArrayList order;
    const QByteArray log = server.protocolLog();
    // Collects the quoted rename commands in log order. With the opening quote at 10 and the
    // closing one at 23, the text starts at 11 and has 23 - 10 - 1 = 12 characters, "RNTO
    // 3-1.png".
    for (qsizetype at = log.indexOf("\"RNTO "); at >= 0; at = log.indexOf("\"RNTO ", at + 1))
        order.append(log.mid(at + 1, log.indexOf('"', at + 1) - at - 1));
    // The picture is renamed by its bare name, so the upload works from inside its folder.
    EXPECT_EQ(order, (QByteArrayList{"RNTO 3-1.png", "RNTO 200403.html", "RNTO 200404.html", "RNTO index.html",
                                     "RNTO atom.xml"}));
    qsizetype made = -1;  // vsftpd logs a folder made as "OK MKDIR: Client …, "<path>""
    // Stops at the first line that ends with the month folder's path; folders made elsewhere are
    // passed over.
    for (qsizetype at = log.indexOf("OK MKDIR: "); at >= 0 && made < 0; at = log.indexOf("OK MKDIR: ", at + 1))
        if (log.mid(at, log.indexOf('\n', at) - at).endsWith("/www/200404\""))
            made = at;
    // Checked first because a -1 for "not found" would pass the comparison that follows.
    ASSERT_GE(made, 0) << log.toStdString();
    EXPECT_LT(made, log.indexOf("\"RNTO 3-1.png\""));

    const std::filesystem::path picture = server.root() / "www/200404/3-1.png";
    // The server gave the new picture its own mode, so it is set to 0644 here to make a kept mode
    // visible.
    std::filesystem::permissions(picture, static_cast<perms>(0644));
    EXPECT_EQ(run(QStringLiteral("CD www")).back(), 12);
    // This time the month folder exists already, and the upload must succeed all the same.
    EXPECT_EQ(run(send(QStringLiteral("200404/3-1.png"), "changed picture")).back(), 12)
        << vorendel::failureText(control.lastOutcome().failure());
    EXPECT_EQ(tests::readFileBytes(picture), QByteArray("changed picture"));
    EXPECT_EQ(modeOf(picture), static_cast<perms>(0644));
    EXPECT_TRUE(server.protocolLog().contains("\"SITE CHMOD 644 .3-1.png.vorendel-part\""));
}

// Keeping modes does not depend on TLS, so these cases also run over plain FTP, and the lambda
// names them by scheme.
INSTANTIATE_TEST_SUITE_P(Tls, ModeKeepingUpload,
                         ::testing::Values(VsftpdServer::Tls::None, VsftpdServer::Tls::Explicit),
                         [](const auto &info) {
                             return std::string(info.param == VsftpdServer::Tls::None ? "ftp" : "ftpes");
                         });

}  // namespace
}  // namespace vorendel::upload
