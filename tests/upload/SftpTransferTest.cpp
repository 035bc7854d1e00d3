/*
 * Sends CD and SEND operations through a RequestDriver to an SshServer and compares the state
 * numbers it emits, the files that end up on the server, known_hosts and the server's log. Most
 * tests use the SftpUpload fixture, whose constructor points HOME at a temporary folder and gives
 * the driver the server's address and login. A test first puts known_hosts, trust answers, keys or
 * server folders in place, because the first request already checks the host key. Then run()
 * performs one operation and returns its states, and upload() joins a CD and a SEND. Two plain
 * tests need servers with special settings, so they do the same set-up by hand and restore HOME
 * themselves.
 */
#include "support/RequestDriver.h"
#include "upload/TransferControl.h"
#include "support/FailureText.h"

#include "support/AnsweredQuestions.h"
#include "support/FtpServer.h"
#include "support/LocalServers.h"
#include "support/SshServer.h"
#include "support/TempFolder.h"
#include "upload/CertificatePins.h"
#include "upload/windows/StatusLines.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <vector>

// Uploads by SFTP to a real OpenSSH sshd: host keys checked against the
// known_hosts of a HOME of the test's own, password and key logins, pages
// replaced whole.
namespace vorendel::upload {
namespace {

using namespace std::chrono_literals;
using States = std::vector<int>;
using tests::AnsweredQuestions;
using tests::SshServer;
namespace fs = std::filesystem;

// Lists like these are compared whole, so a missing, repeated or reordered state fails the test. A
// request that succeeds ends with 12, a failed one with 11.
const States NewConnectionCd{1, 2, 3, 4, 5, 6, 7, 8, 12};
// Starts at 5 because the connection of the CD before it is used again; a SEND that had to connect
// would start at 1.
const States SendOnOpenConnection{5, 6, 7, 8, 9, 10, 12};
// Equal to NewConnectionCd up to 8, with 11 in place of 12: the connection and the login worked
// and just the directory failed.
const States RefusedCd{1, 2, 3, 4, 5, 6, 7, 8, 11};
// Leaves the common path after 5, so 6, 7 and 8 must not appear when the login is refused.
const States WrongPassword{1, 2, 3, 4, 5, 9, 10, 11};

// The fingerprint as `ssh-keygen -l` prints it for a public key file.
QString sshKeygenFingerprint(const QString &publicKeyFile)
{
    // The output is one line such as "256 SHA256:abc host (ED25519)". Split at blanks, item 1 is
    // "SHA256:abc". If ssh-keygen printed nothing, value(1) gives an empty string instead of
    // failing on the index, and the comparison in the test fails.
    QProcess keygen;
    keygen.start(QStringLiteral("ssh-keygen"), {QStringLiteral("-l"), QStringLiteral("-f"), publicKeyFile});
    keygen.waitForFinished(10000);
    return QString::fromLatin1(keygen.readAllStandardOutput()).split(QLatin1Char(' ')).value(1);
}

// A key pair without a passphrase, made by ssh-keygen.
void makeKey(const fs::path &file, const char *type)
{
    // The argument after -N keeps ssh-keygen from asking for a passphrase, which nobody could
    // answer here. The public half is written beside the key as the same name with ".pub", and the
    // tests read or authorise that file.
    tests::runProgram(QStringLiteral("ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"), QString::fromLatin1(type),
                                                       QStringLiteral("-N"), QString(), QStringLiteral("-f"),
                                                       QString::fromStdString(file.string())});
}

// Members are built before the constructor's body runs, so the server already has its port and
// password when the body asks for them. They are destroyed in reverse order, which ends the driver
// before the folders and the server it works with.
class SftpUpload : public ::testing::Test {
protected:
    SftpUpload()
    {
        // Must be read before the next line replaces it; the destructor needs the old value so
        // that later tests in this process find their HOME again.
        m_home = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(userHome.path().string()));
        // Made here because tests write known_hosts straight into it. The test about a new
        // known_hosts file removes the folder again.
        fs::create_directory(userHome / ".ssh");
        control.setURL(server.url());
        control.setUserName(server.user());
        control.setPassword(server.password());
        // The driver is the only sender and is a member, so the captured this is valid for as long
        // as the connection exists. States pile up until run() clears them.
        QObject::connect(&control, &tests::RequestDriver::stateNumber, [this](int state) { states.push_back(state); });
    }
    ~SftpUpload() override { qputenv("HOME", m_home); }

    fs::path knownHosts() const { return userHome / ".ssh/known_hosts"; }
    QByteArray knownHostsLine() const
    {
        return "[127.0.0.1]:" + QByteArray::number(server.port()) + ' ' + server.hostKey() + '\n';
    }
    // Replaces the whole file with the one line, so the upload finds the host key known and has
    // nothing to ask.
    void knowTheServer() const { tests::writeFileBytes(knownHosts(), knownHostsLine()); }
    // The folder is created by the test process and then handed to the login user by chown;
    // otherwise the SFTP session could not create or rename files in it.
    void serverFolder(const char *name) const
    {
        fs::create_directory(server.home() / name);
        tests::runProgram(QStringLiteral("chown"), {server.user(), QString::fromStdString((server.home() / name).string())});
    }

    // Clears the list first, so the result holds the states of this operation alone. It is
    // returned as a copy and survives the next run.
    States run(const QString &operation)
    {
        states.clear();
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(control.execute(control.URL(), operation)) << operation.toStdString();
        control.waitForEnd();
        return states;
    }
    // Writes the bytes to a local file and returns the operation that sends it. For the name
    // "200404/3-1.png" that is "SEND <local>/200404/3-1.png 200404/3-1.png": the local path first,
    // then the name on the server.
    QString send(const QString &name, const QByteArray &bytes)
    {
        // Needed for names with a folder in them; for a plain name the parent is the existing
        // temporary folder and nothing happens.
        fs::create_directories((local / name.toStdString()).parent_path());
        tests::writeFileBytes(local / name.toStdString(), bytes);
        return QStringLiteral("SEND ") + QString::fromStdString((local / name.toStdString()).string()) + QLatin1Char(' ') + name;
    }
    // CD then SEND, as the upload does; the states of both.
    States upload(const QString &directory, const QString &name, const QByteArray &bytes)
    {
        // Kept apart because the second run() clears the shared list. The SEND is run even if the
        // CD failed, and lastOutcome() afterwards is that of the SEND.
        States both = run(QStringLiteral("CD ") + directory);
        const States sent = run(send(name, bytes));
        both.insert(both.end(), sent.begin(), sent.end());
        return both;
    }
    // Streamed behind expectations, where GoogleTest evaluates it just when the expectation has
    // failed.
    std::string outcome() const { return vorendel::failureText(control.lastOutcome().failure()); }

public:
    // Static and public so that the plain test SftpFailedTransfer can call it without the fixture.
    // Hidden names are included, so a temporary file left behind under a dotted name shows up as
    // well.
    static QStringList namesIn(const fs::path &folder)
    {
        QStringList names;
        for (const auto &entry : fs::directory_iterator(folder))
            names.append(QString::fromStdString(entry.path().filename().string()));
        // The order in which a directory is read is unspecified; sorting makes the list
        // comparable.
        names.sort();
        return names;
    }

protected:
    // Stands in for the user's home folder; the .ssh folder inside it holds known_hosts and the
    // key files.
    tests::TempFolder userHome;
    SshServer server;
    // Holds what is on the client's side: the pages to send, the certificate pins file and keys
    // that must not lie in ~/.ssh.
    tests::TempFolder local;
    tests::RequestDriver control;
    States states;

private:
    QByteArray m_home;
};

// Uses a name with a blank and a page ending in "\r\n", so an operation split at the wrong blank
// or a transfer that converts line ends would fail here.
TEST_F(SftpUpload, replacesThePageInTheDirectoryWithTheStatesOfFtp)
{
    knowTheServer();
    serverFolder("www");
    // The file itself stays with the test process's user. Renaming over it needs write permission
    // on the folder alone, which serverFolder() has given to the login user.
    tests::writeFileBytes(server.home() / "www/my page.html", "earlier page");

    EXPECT_EQ(run(QStringLiteral("CD www")), NewConnectionCd) << outcome();
    EXPECT_EQ(run(send(QStringLiteral("my page.html"), "new page\r\n")), SendOnOpenConnection) << outcome();

    EXPECT_EQ(tests::readFileBytes(server.home() / "www/my page.html"), QByteArray("new page\r\n"));
    EXPECT_EQ(namesIn(server.home() / "www"), QStringList{QStringLiteral("my page.html")}) << "no temporary file left";
    EXPECT_EQ(tests::readFileBytes(knownHosts()), knownHostsLine()) << "known_hosts is only read";
    EXPECT_EQ(server.log().count("Accepted password"), 1) << "one login for the CD and the SEND";
}

// The part file is given the mode of the page it replaces (read from the
// CD's listing) before the rename, so the page is never seen with another.
TEST_F(SftpUpload, aReplacedPageKeepsItsMode)
{
    knowTheServer();
    serverFolder("www");
    // Two modes, because a fixed one could pass by chance: a part file that simply came out as
    // 0644 would pass the first round and fail the second.
    for (const int mode : {0644, 0640}) {
        const fs::path page = server.home() / "www/p.html";
        tests::writeFileBytes(page, "earlier page");
        tests::runProgram(QStringLiteral("chown"), {server.user(), QString::fromStdString(page.string())});
        fs::permissions(page, static_cast<fs::perms>(mode));

        EXPECT_EQ(upload(QStringLiteral("www"), QStringLiteral("p.html"), "new page").back(), 12) << outcome();

        EXPECT_EQ(tests::readFileBytes(page), QByteArray("new page"));
        EXPECT_EQ(static_cast<int>(fs::status(page).permissions() & fs::perms::mask), mode);
    }
    EXPECT_EQ(namesIn(server.home() / "www"), QStringList{QStringLiteral("p.html")});
}

TEST_F(SftpUpload, anAbsoluteDirectoryIsTakenFromTheRoot)
{
    knowTheServer();
    serverFolder("www");

    EXPECT_EQ(upload(QString::fromStdString((server.home() / "www").string()), QStringLiteral("p.html"), "page").back(), 12)
        << outcome();

    EXPECT_EQ(tests::readFileBytes(server.home() / "www/p.html"), QByteArray("page"));
}

TEST_F(SftpUpload, aMissingDirectoryEndsTheCdWithState11AndTheSendGoesToTheHomeDirectory)
{
    knowTheServer();

    // The refusal costs neither the connection nor the login, which is why the SEND below is
    // expected to start at 5.
    EXPECT_EQ(run(QStringLiteral("CD nowhere")), RefusedCd);
    ASSERT_FALSE(control.lastOutcome());
    EXPECT_EQ(control.lastOutcome().failure().transferCode, 78);  // libcurl: remote file not found
    EXPECT_EQ(run(send(QStringLiteral("p.html"), "page")), SendOnOpenConnection) << outcome();

    EXPECT_EQ(tests::readFileBytes(server.home() / "p.html"), QByteArray("page"));
    // The CD must not create the directory it cannot find.
    EXPECT_FALSE(fs::exists(server.home() / "nowhere"));
}

TEST_F(SftpUpload, aFailedTransferKeepsTheEarlierPage)
{
    knowTheServer();
    serverFolder("www");
    tests::writeFileBytes(server.home() / "www/p.html", "earlier page");
    ::chmod((server.home() / "www").c_str(), 0555);  // the temporary file cannot be made

    // With mode 0555 the folder can still be entered and listed, so the failure checked below
    // belongs to the SEND.
    run(QStringLiteral("CD www"));
    EXPECT_EQ(run(send(QStringLiteral("p.html"), "new page")).back(), 11);

    ASSERT_FALSE(control.lastOutcome());
    EXPECT_EQ(tests::readFileBytes(server.home() / "www/p.html"), QByteArray("earlier page"));
    EXPECT_EQ(namesIn(server.home() / "www"), QStringList{QStringLiteral("p.html")});
}

// The server's session ends halfway through the file, as a full disk or a
// quota ends it: the temporary file is removed afterwards, on a connection
// of its own that shows no states.
TEST(SftpFailedTransfer, removesThePartOfThePageAndKeepsTheEarlierOne)
{
    tests::TempFolder userHome;
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(userHome.path().string()));
    // 256 * 1024 is 262144 bytes, a quarter of the 1048576 bytes sent below, so the session ends
    // while the page is incomplete.
    SshServer server(256 * 1024);
    fs::create_directory(userHome / ".ssh");
    tests::writeFileBytes(userHome / ".ssh/known_hosts",
                            "[127.0.0.1]:" + QByteArray::number(server.port()) + ' ' + server.hostKey() + '\n');
    tests::writeFileBytes(server.home() / "p.html", "earlier page");
    tests::TempFolder local;
    tests::writeFileBytes(local / "p.html", QByteArray(1024 * 1024, 'x'));
    tests::RequestDriver control;
    control.setURL(server.url());
    control.setUserName(server.user());
    control.setPassword(server.password());
    control.setTimeouts(5s, 5s);  // a bound for a hang, should the server fall silent instead
    States states;
    QObject::connect(&control, &tests::RequestDriver::stateNumber, [&](int state) { states.push_back(state); });

    // The empty directory in "CD " means the login folder, so p.html is replaced directly in
    // home().
    for (const QString &operation : {QStringLiteral("CD "), QStringLiteral("SEND ") + QString::fromStdString((local / "p.html").string()) + QStringLiteral(" p.html")}) {
        ASSERT_TRUE(control.execute(control.URL(), operation));
        control.waitForEnd();
    }

    // The list is not cleared between the operations: nine states up to 12 belong to the CD and 5,
    // 9, 10, 11 to the SEND. A clean-up that reported its own connection would add more behind the
    // 11.
    EXPECT_EQ(states, (States{1, 2, 3, 4, 5, 6, 7, 8, 12, 5, 9, 10, 11})) << "the clean-up shows no states";
    ASSERT_FALSE(control.lastOutcome());
    EXPECT_EQ(tests::readFileBytes(server.home() / "p.html"), QByteArray("earlier page"));
    EXPECT_EQ(SftpUpload::namesIn(server.home()), QStringList{QStringLiteral("p.html")});
    // The CD and the SEND share the first login. The second exists because the session that was
    // cut off can no longer delete anything.
    EXPECT_EQ(server.log().count("Accepted password"), 2) << "the upload's login and the clean-up's";
    // No fixture does it here, so the test puts HOME back itself.
    qputenv("HOME", home);
}

// Once renamed, the page's size on the server is asked (a stat, on the
// upload's connection) and checked against what was sent; the server here
// tells every file one byte larger than it is. The page is in place, but the
// SEND fails and names it.
TEST(SftpSizeCheck, aPageTheServerTellsOfAnotherSizeFailsAndNamesIt)
{
    tests::TempFolder userHome;
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(userHome.path().string()));
    // The 8 bytes of "new page" are told as 9, so the comparison after the rename must fail.
    SshServer server(0, tests::SshService::Sftp, tests::SftpSizes::OneByteMore);
    fs::create_directory(userHome / ".ssh");
    tests::writeFileBytes(userHome / ".ssh/known_hosts",
                          "[127.0.0.1]:" + QByteArray::number(server.port()) + ' ' + server.hostKey() + '\n');
    tests::TempFolder local;
    tests::writeFileBytes(local / "p.html", "new page");
    tests::RequestDriver control;
    control.setURL(server.url());
    control.setUserName(server.user());
    control.setPassword(server.password());
    States states;
    QObject::connect(&control, &tests::RequestDriver::stateNumber, [&](int state) { states.push_back(state); });

    for (const QString &operation :
         {QStringLiteral("CD "), QStringLiteral("SEND ") + QString::fromStdString((local / "p.html").string()) +
                                     QStringLiteral(" p.html")}) {
        ASSERT_TRUE(control.execute(control.URL(), operation));
        control.waitForEnd();
    }

    // The SEND goes through the same states as a good one, 5 to 10, and differs in the last alone:
    // 11 where 12 would stand.
    EXPECT_EQ(states, (States{1, 2, 3, 4, 5, 6, 7, 8, 12, 5, 6, 7, 8, 9, 10, 11}));
    ASSERT_FALSE(control.lastOutcome());
    EXPECT_EQ(control.lastOutcome().failure().problem, Problem::SizeOnServerDiffers);
    // The name on the server, not the local path, is what the failure carries.
    EXPECT_EQ(control.lastOutcome().failure().path, "p.html");
    // The stored page is left as it is; the failed check neither removes it nor brings an earlier
    // one back.
    EXPECT_EQ(tests::readFileBytes(server.home() / "p.html"), QByteArray("new page"));
    qputenv("HOME", home);
}

// A picture goes into its month folder, made when missing; re-sent, it
// keeps the mode of the one it replaces, as a page does.
TEST_F(SftpUpload, aPictureGoesIntoItsMonthFolderAndKeepsItsModeWhenReplaced)
{
    knowTheServer();
    serverFolder("www");

    // The SEND shows the same seven states as for a page, so making the folder 200404 on the way
    // is not visible in them.
    EXPECT_EQ(upload(QStringLiteral("www"), QStringLiteral("200404/3-1.png"), "first picture"),
              (States{1, 2, 3, 4, 5, 6, 7, 8, 12, 5, 6, 7, 8, 9, 10, 12}))
        << outcome();
    const fs::path picture = server.home() / "www/200404/3-1.png";
    EXPECT_EQ(tests::readFileBytes(picture), QByteArray("first picture"));

    // The first upload had no earlier file to copy a mode from, so the test sets a known one
    // before the second.
    fs::permissions(picture, static_cast<fs::perms>(0644));
    EXPECT_EQ(upload(QStringLiteral("www"), QStringLiteral("200404/3-1.png"), "changed picture").back(), 12)
        << outcome();

    EXPECT_EQ(tests::readFileBytes(picture), QByteArray("changed picture"));
    EXPECT_EQ(static_cast<int>(fs::status(picture).permissions() & fs::perms::mask), 0644);
    EXPECT_EQ(namesIn(server.home() / "www/200404"), QStringList{QStringLiteral("3-1.png")});
}

TEST_F(SftpUpload, aWrongPasswordIsRefusedAndNeverShown)
{
    // With the host key known, the request gets as far as the login; otherwise it would end at the
    // host key and prove nothing about the password.
    knowTheServer();
    control.setPassword(QStringLiteral("not the password"));

    EXPECT_EQ(run(QStringLiteral("CD ")), WrongPassword);

    ASSERT_FALSE(control.lastOutcome());
    EXPECT_EQ(control.lastOutcome().failure().transferCode, 67);  // libcurl: login denied
    EXPECT_FALSE(control.lastOutcome().failure().peerText.contains(QLatin1String("not the password")));
}

TEST_F(SftpUpload, aServerThatAcceptsAndStaysSilentEndsWithTheTimeOut)
{
    // An FtpServer serves as a plain listener here: it accepts the connection and sends no
    // greeting, so the SSH exchange never begins and no host key is seen.
    tests::FtpServer::Options options;
    options.silentAt = QStringLiteral("greeting");
    tests::FtpServer silent(options);
    control.setURL(QStringLiteral("sftp://127.0.0.1:%1").arg(silent.port()));
    // The first value bounds connecting, the second the silence afterwards. They differ so that
    // the 2 at the end of the expected Failure tells which of them ended the request; 28 is
    // libcurl's code for a time-out.
    control.setTimeouts(20s, 2s);

    EXPECT_EQ(run(QStringLiteral("CD ")), (States{1, 2, 3, 11}));

    EXPECT_EQ(control.lastOutcome().failure(), (Failure{Problem::ServerSilent, {}, 0, 28, 0, {}, 2}));
}

// The host key: unknown, answered はい or いいえ; another than the known one;
// a hashed known_hosts entry.
TEST_F(SftpUpload, anUnknownHostKeyAnsweredYesIsAddedAsOneLineAndNotAskedAgain)
{
    // None of these entries may count as the server's: another host, a revoked key that is not
    // this server's, and a hashed entry. The last line has no line end, so the upload must add one
    // before its own line or the two would run together.
    const QByteArray earlier = "# my hosts\n"
                               "example.org ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIGnW0e1ZdrFkZl6CBC3OOtpT7sLmclEy0vXhCdlNjN8B\n"
                               "@revoked * ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIDDHnS7jLYFgBH3mDjFpe9MpsRXPk8JvKxE7Pw7sYvRW\n"
                               "|1|F1E1KeoE/eEWhi10WpGv4OdiO6Y=|3988QV0VE8wmZL7suNrYQLITLCg= "
                               "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIGnW0e1ZdrFkZl6CBC3OOtpT7sLmclEy0vXhCdlNjN8B";
    tests::writeFileBytes(knownHosts(), earlier);
    AnsweredQuestions yes(true);
    control.setTrust(&yes, local / CertificatePinsFileName);

    EXPECT_EQ(upload(QString(), QStringLiteral("p.html"), "first").back(), 12) << outcome();

    // ASSERT, since the lines below read element 0. One question for two requests shows that the
    // SEND does not ask again.
    ASSERT_EQ(yes.askedHostKeys.size(), 1u);
    // Shown to the person without the brackets that known_hosts needs.
    EXPECT_EQ(yes.askedHostKeys[0].server, QStringLiteral("127.0.0.1:%1").arg(server.port()));
    EXPECT_EQ(yes.askedHostKeys[0].keyType, QStringLiteral("ssh-ed25519"));
    // The expected value comes from ssh-keygen, independently of the code that computed the one in
    // the question.
    EXPECT_EQ(yes.askedHostKeys[0].fingerprint, sshKeygenFingerprint(server.hostKeyFile()));
    EXPECT_EQ(tests::readFileBytes(knownHosts()), earlier + '\n' + knownHostsLine());
    EXPECT_EQ(tests::readFileBytes(server.home() / "p.html"), QByteArray("first"));

    // A new driver knows nothing of the answer given above, so it can accept the server just by
    // what was written to known_hosts.
    tests::RequestDriver later;
    // Answers no, so an unexpected question would also make the requests fail.
    AnsweredQuestions unused(false);
    later.setTrust(&unused, local / CertificatePinsFileName);
    later.setURL(server.url());
    later.setUserName(server.user());
    later.setPassword(server.password());
    // Both strings are built before the first pass, so send() has already written "second" to the
    // local file when the CD runs.
    for (const QString &operation : {QStringLiteral("CD "), send(QStringLiteral("p.html"), "second")}) {
        ASSERT_TRUE(later.execute(later.URL(), operation));
        later.waitForEnd();
        EXPECT_TRUE(later.lastOutcome()) << vorendel::failureText(later.lastOutcome().failure());
    }
    EXPECT_TRUE(unused.askedHostKeys.empty());
    EXPECT_EQ(tests::readFileBytes(server.home() / "p.html"), QByteArray("second"));
}

TEST_F(SftpUpload, aNewKnownHostsFileIsMadeForTheOwnerOnly)
{
    // Removes empty folders only, which is enough because this test has written no known_hosts.
    fs::remove(userHome / ".ssh");
    AnsweredQuestions yes(true);
    control.setTrust(&yes, local / CertificatePinsFileName);

    EXPECT_EQ(run(QStringLiteral("CD ")).back(), 12) << outcome();

    // No blank line in front: the separating line end is for a file that already has text.
    EXPECT_EQ(tests::readFileBytes(knownHosts()), knownHostsLine());
    // The whole permission value is compared, so one extra bit for group or others fails: 0700 for
    // the folder, 0600 for the file.
    EXPECT_EQ(fs::status(userHome / ".ssh").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(knownHosts()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SftpUpload, anUnknownHostKeyAnsweredNoEndsBeforeTheLoginAndAsksOnce)
{
    AnsweredQuestions no(false);
    control.setTrust(&no, local / CertificatePinsFileName);

    const States seen = upload(QString(), QStringLiteral("p.html"), "page");

    // Two requests end with 11, yet a single question is counted below: the SEND goes by the
    // answer the CD received.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 11), 2) << "the CD and the SEND both end with state 11";
    EXPECT_EQ(seen.back(), 11);
    EXPECT_EQ(control.lastOutcome().failure().transferCode, HostKeyNotTrusted);
    EXPECT_EQ(no.askedHostKeys.size(), 1u);
    EXPECT_FALSE(fs::exists(knownHosts()));
    EXPECT_FALSE(fs::exists(server.home() / "p.html"));
    // The host key is settled before any login, so the server must not have logged a password
    // attempt.
    EXPECT_FALSE(server.log().contains("password")) << server.log().toStdString();
}

TEST_F(SftpUpload, withoutQuestionsAnUnknownHostKeyIsRefused)
{
    // No setTrust() call comes before this, so there is nobody to ask and the key counts as
    // refused.
    EXPECT_EQ(run(QStringLiteral("CD ")).back(), 11);

    EXPECT_EQ(control.lastOutcome().failure().transferCode, HostKeyNotTrusted);
    EXPECT_FALSE(fs::exists(knownHosts()));
}

TEST_F(SftpUpload, anotherHostKeyThanTheKnownOneIsRefusedWithoutAQuestion)
{
    makeKey(local / "other_host_key", "ed25519");
    // A .pub file ends with a line end; trimming it keeps the known_hosts entry to one line.
    const QByteArray other = tests::readFileBytes(local / "other_host_key.pub").trimmed();
    const QByteArray known = "[127.0.0.1]:" + QByteArray::number(server.port()) + ' ' + other + '\n';
    tests::writeFileBytes(knownHosts(), known);
    // Would say yes if asked, so the refusal cannot come from the answer.
    AnsweredQuestions yes(true);
    control.setTrust(&yes, local / CertificatePinsFileName);

    EXPECT_EQ(upload(QString(), QStringLiteral("p.html"), "page").back(), 11);

    EXPECT_TRUE(yes.askedHostKeys.empty());
    const Failure failure = control.lastOutcome().failure();
    EXPECT_EQ(failure.transferCode, HostKeyChanged);
    // The text must name the known_hosts file, since that is where the person has to look for the
    // conflicting entry.
    EXPECT_TRUE(failureDescription(failure).contains(QString::fromStdString(knownHosts().string())))
        << failureDescription(failure).toStdString();
    EXPECT_EQ(tests::readFileBytes(knownHosts()), known);
    EXPECT_FALSE(fs::exists(server.home() / "p.html"));
    EXPECT_FALSE(server.log().contains("password"));
}

// The hashed line of another host, with a key type this server lacks,
// before it: that type is not what the server is asked for.
TEST_F(SftpUpload, aHashedKnownHostsEntryIsAccepted)
{
    tests::writeFileBytes(knownHosts(), "other.example ssh-rsa AAAAB3NzaC1yc2EAAAADAQABAAAAgQC7\n" + knownHostsLine());
    // With -H, ssh-keygen rewrites the file in place and turns the host names into hashes.
    tests::runProgram(QStringLiteral("ssh-keygen"), {QStringLiteral("-H"), QStringLiteral("-f"),
                                                       QString::fromStdString(knownHosts().string())});
    // These two checks guard the set-up: if the hashing had not worked, the upload would succeed
    // through the plain entry and the test would show nothing.
    ASSERT_TRUE(tests::readFileBytes(knownHosts()).startsWith("|1|"));
    ASSERT_FALSE(tests::readFileBytes(knownHosts()).contains("127.0.0.1"));
    AnsweredQuestions no(false);
    control.setTrust(&no, local / CertificatePinsFileName);

    EXPECT_EQ(upload(QString(), QStringLiteral("p.html"), "page").back(), 12) << outcome();

    EXPECT_TRUE(no.askedHostKeys.empty());
    EXPECT_EQ(tests::readFileBytes(server.home() / "p.html"), QByteArray("page"));
}

TEST_F(SftpUpload, aRevokedHostKeyIsRefusedWithoutAQuestion)
{
    // The "*" covers every host, so the entry applies to this server without naming its address or
    // port.
    tests::writeFileBytes(knownHosts(), "@revoked * " + server.hostKey() + '\n');
    AnsweredQuestions yes(true);
    control.setTrust(&yes, local / CertificatePinsFileName);

    EXPECT_EQ(run(QStringLiteral("CD ")).back(), 11);

    EXPECT_TRUE(yes.askedHostKeys.empty());
    // A revoked key is reported with the same code as a changed one, not as an unknown key.
    EXPECT_EQ(control.lastOutcome().failure().transferCode, HostKeyChanged);
}

// Without a password: the key files in ~/.ssh, tried in turn, each on a
// connection of its own, while the person sees one login.
struct KeyLogin {
    // Becomes the end of the test's name, so it may hold letters, digits and underscores but no
    // blanks or hyphens.
    const char *name;
    std::vector<const char *> keys;  // made in ~/.ssh: "ed25519", "ecdsa", "rsa"
    const char *authorised;          // the one the server lets in, or ""
    // Of the CD and the SEND together, as upload() returns them.
    States states;
};

class KeyLogins : public SftpUpload, public ::testing::WithParamInterface<KeyLogin> {};

TEST_P(KeyLogins, tryTheKeysInTurnAndShowOneLogin)
{
    knowTheServer();
    // Replaces the password set by the fixture; having none is what makes the control turn to
    // keys.
    control.setPassword(QString());
    // The names id_ed25519, id_ecdsa and id_rsa are the default ones of OpenSSH, so no setting has
    // to point to them.
    for (const char *type : GetParam().keys)
        makeKey(userHome / ".ssh" / (std::string("id_") + type), type);
    if (*GetParam().authorised != '\0')
        server.authorize(QString::fromStdString((userHome / ".ssh" / (std::string("id_") + GetParam().authorised + ".pub")).string()));

    const States seen = upload(QString(), QStringLiteral("p.html"), "page");

    EXPECT_EQ(seen, GetParam().states) << outcome();
    // The page may exist exactly when the expected states end with 12.
    EXPECT_EQ(fs::exists(server.home() / "p.html"), GetParam().states.back() == 12);
}

// The SSH agent's key, with no key file in ~/.ssh: an ssh-agent of the
// test's own, ended by its process.
TEST_F(SftpUpload, withoutAPasswordTheAgentsKeyLogsIn)
{
    knowTheServer();
    control.setPassword(QString());
    // Kept outside ~/.ssh, so the key can be reached through the agent alone.
    makeKey(local / "agent_key", "ed25519");
    server.authorize(QString::fromStdString((local / "agent_key.pub").string()));
    const QString socket = QString::fromStdString((local / "agent.socket").string());
    QProcess agent;
    // With -D the agent stays in the foreground and remains the process that QProcess started, so
    // terminate() below ends it. With -a the test chooses the socket's path.
    agent.start(QStringLiteral("ssh-agent"), {QStringLiteral("-D"), QStringLiteral("-a"), socket});
    ASSERT_TRUE(agent.waitForStarted(10000));
    // A started process is not yet a listening one: wait for the socket to appear, at most 100
    // times 20 ms, which is 2 seconds.
    for (int wait = 0; wait < 100 && !fs::exists(socket.toStdString()); ++wait)
        QThread::msleep(20);
    const QByteArray earlierSocket = qgetenv("SSH_AUTH_SOCK");
    // Set before ssh-add starts, because the child inherits it; the control finds the agent by the
    // same variable.
    qputenv("SSH_AUTH_SOCK", socket.toUtf8());
    QProcess add;
    add.start(QStringLiteral("ssh-add"), {QString::fromStdString((local / "agent_key").string())});
    add.waitForFinished(10000);

    const States seen = upload(QString(), QStringLiteral("p.html"), "page");

    // The environment and the agent are cleared up before the results are checked.
    qputenv("SSH_AUTH_SOCK", earlierSocket);
    agent.terminate();
    agent.waitForFinished(5000);
    EXPECT_EQ(add.exitCode(), 0);
    EXPECT_EQ(seen.back(), 12) << outcome();
    EXPECT_EQ(tests::readFileBytes(server.home() / "p.html"), QByteArray("page"));
    EXPECT_TRUE(server.log().contains("Accepted publickey"));
}

// Nine states of the CD and seven of the SEND. The case with ecdsa second expects the same list as
// the one with a single key, so a refused key must leave no trace in it.
const States KeyUploadDone{1, 2, 3, 4, 5, 6, 7, 8, 12, 5, 6, 7, 8, 9, 10, 12};

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyLogins,
    ::testing::Values(KeyLogin{"ed25519", {"ed25519"}, "ed25519", KeyUploadDone},
                      KeyLogin{"ecdsaAfterEd25519", {"ed25519", "ecdsa", "rsa"}, "ecdsa", KeyUploadDone},
                      KeyLogin{"noneAuthorised", {"ed25519", "rsa"}, "",
                               {1, 2, 3, 4, 5, 9, 10, 11, 1, 2, 3, 4, 5, 9, 10, 11}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorendel::upload
