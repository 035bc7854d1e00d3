/*
 * Sends CD and SEND requests to an FtpServer and checks the emitted states, the stored files and
 * the commands the server received. TransferControlTest holds a server, a local folder and a
 * driver; its run() starts one request, waits for the end and returns the states. Tests that need
 * a server which refuses, cuts off or falls silent build one with Options and point the driver at
 * it with useServer(). A CD leaves its connection and directory for the SEND that follows, so the
 * order of the two calls decides where a file lands. The last tests cover requests that cannot
 * start, ending a driver early and the accepted forms of a URL.
 */
#include "support/RequestDriver.h"
#include "upload/TransferControl.h"
#include "support/FailureText.h"

#include "support/FtpServer.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

namespace vorendel::upload {

namespace {

using namespace std::chrono_literals;
using States = std::vector<int>;
using tests::FtpServer;

// Also expected of a CD that follows a finished SEND, because the SEND closes the connection and
// the next request has to start at 1.
const States NewConnectionCd{1, 2, 3, 4, 5, 6, 7, 8, 12};
// Expected after a refused CD as well: the refusal leaves the connection open, so no state below 5
// is repeated.
const States SendOnOpenConnection{5, 6, 7, 8, 9, 10, 12};

// 40 rounds of 256 values are 10240 bytes, and the mixed line ends bring the page to 10244. It
// contains zero bytes and lone "\r" and "\n", which a text transfer or a string ending at zero
// would damage.
QByteArray everyByteValue()
{
    QByteArray bytes;
    for (int round = 0; round < 40; ++round)
        for (int value = 0; value < 256; ++value)
            bytes.append(static_cast<char>(value));
    return bytes + "\r\n\n\r";  // line ends must survive: binary transfer
}

// A port nothing listens on: bound for a moment by the test, then freed.
int unusedPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0, which asks the system to choose a free one when the socket is
    // bound.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
    // getsockname() reads this as the room available and fills in the address with the port that
    // was chosen.
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(probe);
    // The port is held in network byte order and has to be turned round before it goes into a URL.
    return ntohs(address.sin_port);
}

// Counts the processor time of all threads of this process, so a transfer thread that spins is
// seen too. With tv_sec 1 and tv_nsec 500000000 the result is 1.5. Callers use the difference of
// two readings.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The driver is declared after the server and the local folder, so it is destroyed before them.
class TransferControlTest : public ::testing::Test {
protected:
    TransferControlTest()
    {
        QObject::connect(&control, &tests::RequestDriver::stateNumber, [this](int state) {
            states.push_back(state);
            // The connection names no receiving object, so the lambda runs in whichever thread
            // emits. That is what lets it notice a state sent from a thread other than the
            // window's.
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                statesOffWindowThread = true;
        });
        useServer(server);
    }

    // Address, user and password change together. Tests with a server of their own call this again
    // to replace what the constructor set; that server must then outlive the requests.
    void useServer(const FtpServer &target)
    {
        control.setURL(target.url());
        control.setUserName(target.user());
        control.setPassword(target.password());
    }

    // Runs one request the way the upload does, and returns its states.
    States run(const QString &operation)
    {
        states.clear();
        const Status started = control.execute(control.URL(), operation);
        EXPECT_TRUE(started) << operation.toStdString() << ": " << vorendel::failureText(started.failure());
        // execute() only starts the request. A state seen here would have been emitted without the
        // event loop, in the middle of the caller's code.
        EXPECT_TRUE(states.empty()) << "states arrive only while the caller waits";
        control.waitForEnd();
        EXPECT_FALSE(control.running());
        return states;
    }

    QString localFile(const QString &name, const QByteArray &bytes)
    {
        const auto path = local / name.toStdString();
        tests::writeFileBytes(path, bytes);
        return QString::fromStdString(path.string());
    }

    // Gives "SEND <local>/p.html p.html" for the name p.html. The same name serves locally and on
    // the server, so a name with blanks puts blanks into both halves.
    QString sendOperation(const QString &name, const QByteArray &bytes)
    {
        return QStringLiteral("SEND ") + localFile(name, bytes) + QLatin1Char(' ') + name;
    }

    // Refers to the fixture's own server; tests that made another one go through its root()
    // instead.
    std::filesystem::path onServer(const QString &relative) const { return server.root() / relative.toStdString(); }

    // Static, since it is called to initialise the server member while the fixture is still being
    // built.
    static FtpServer::Options withRefusedFolder()
    {
        FtpServer::Options options;
        options.refusedFolders = {QStringLiteral("private")};
        return options;
    }

    FtpServer server{withRefusedFolder()};
    tests::TempFolder local;
    tests::RequestDriver control;
    States states;
    bool statesOffWindowThread = false;
};

TEST_F(TransferControlTest, cdThenSend_landsTheExactBytesInTheDirectoryOnOneLogin)
{
    // The server's folder is made directly on disk, as the upload is not expected to create it.
    QDir(QString::fromStdString(server.root().string())).mkpath(QStringLiteral("www"));
    const QByteArray page = everyByteValue();

    EXPECT_EQ(run(QStringLiteral("CD www")), NewConnectionCd);
    EXPECT_EQ(run(sendOperation(QStringLiteral("202405.html"), page)), SendOnOpenConnection);

    EXPECT_EQ(tests::readFileBytes(onServer(QStringLiteral("www/202405.html"))), page);
    // The login directory is where the page would have landed if the SEND had ignored the CD.
    EXPECT_FALSE(std::filesystem::exists(onServer(QStringLiteral("202405.html"))));
    EXPECT_TRUE(control.lastOutcome());
    EXPECT_FALSE(statesOffWindowThread);
}

struct Destination {
    const char *directory;
    const char *fileName;
    const char *landsAt;  // under the server's root
};

// GoogleTest finds this by the parameter's type and prints the case in words instead of its raw
// bytes.
void PrintTo(const Destination &destination, std::ostream *out)
{
    *out << "CD \"" << destination.directory << "\", SEND \"" << destination.fileName << '"';
}

class UploadDestinations : public TransferControlTest, public ::testing::WithParamInterface<Destination> {};

TEST_P(UploadDestinations, landInTheDirectoryTheCdSelected)
{
    const QString directory = QString::fromUtf8(GetParam().directory);
    const QString fileName = QString::fromUtf8(GetParam().fileName);
    const QString landsAt = QString::fromUtf8(GetParam().landsAt);
    // For a name without a folder, path() is "." and nothing new is made.
    QDir(QString::fromStdString(server.root().string())).mkpath(QFileInfo(landsAt).path());

    EXPECT_EQ(run(QStringLiteral("CD ") + directory).back(), 12);
    EXPECT_EQ(run(sendOperation(fileName, "<html>\r\n")).back(), 12);

    EXPECT_EQ(tests::readFileBytes(onServer(landsAt)), QByteArray("<html>\r\n"));
}

// This server's session starts at its root, so "www" and "/www" name the same folder. The other
// cases cover an empty directory, a trailing slash, blanks and names outside ASCII.
INSTANTIATE_TEST_SUITE_P(
    Directories, UploadDestinations,
    ::testing::Values(Destination{"www", "202405.html", "www/202405.html"},
                      Destination{"", "202405.html", "202405.html"},
                      Destination{"/www", "202405.html", "www/202405.html"},
                      Destination{"site/diary/", "202405.html", "site/diary/202405.html"},
                      Destination{"my pages", "my page.html", "my pages/my page.html"},
                      Destination{"日記", "五月 の頁.html", "日記/五月 の頁.html"}));

// The directory reaches the server exactly as typed, in one change of
// directory; the session starts in "login", one level below the server's root.
struct TypedDirectory {
    const char *directory;
    const char *cwd;      // the one CWD the server receives; "" for none
    const char *landsAt;  // under the server's root
};

void PrintTo(const TypedDirectory &typed, std::ostream *out) { *out << "CD \"" << typed.directory << '"'; }

class DirectoriesAsTyped : public TransferControlTest, public ::testing::WithParamInterface<TypedDirectory> {
protected:
    static FtpServer::Options startingBelowTheRoot()
    {
        FtpServer::Options options;
        options.loginFolder = QStringLiteral("login");
        return options;
    }

    // The member nested is built before this body runs, so its address can be used here. The
    // server inherited from the fixture gets no requests in these tests.
    DirectoriesAsTyped() { useServer(nested); }

    FtpServer nested{startingBelowTheRoot()};
};

TEST_P(DirectoriesAsTyped, reachTheServerInOneCwdAndTheSendLandsThere)
{
    const QString landsAt = QString::fromUtf8(GetParam().landsAt);
    QDir(QString::fromStdString(nested.root().string())).mkpath(QFileInfo(landsAt).path());

    EXPECT_EQ(run(QStringLiteral("CD ") + QString::fromUtf8(GetParam().directory)), NewConnectionCd);
    EXPECT_EQ(run(sendOperation(QStringLiteral("p.html"), "page")), SendOnOpenConnection);

    // Takes up each command that changes the directory, CDUP and XCWD included, so a path sent in
    // steps, such as "a" and then "b" for "a/b", gives two entries and fails.
    const QStringList cwds = nested.commands().filter(QRegularExpression(QStringLiteral("^(CWD|CDUP|XCWD)")));
    const QString cwd = QString::fromUtf8(GetParam().cwd);
    // An empty directory must cause no change at all, so the expected list is then empty rather
    // than a CWD without a name.
    EXPECT_EQ(cwds, cwd.isEmpty() ? QStringList() : QStringList{cwd}) << cwds.join(QLatin1String(" | ")).toStdString();
    EXPECT_EQ(tests::readFileBytes(nested.root() / landsAt.toStdString()), QByteArray("page"));
}

// landsAt follows from the start in "login": "a/b" gives login/a/b, "../www" climbs to www beside
// login, and "/abs" ignores login.
INSTANTIATE_TEST_SUITE_P(
    Typed, DirectoriesAsTyped,
    ::testing::Values(TypedDirectory{"a/b", "CWD a/b", "login/a/b/p.html"},
                      TypedDirectory{"../www", "CWD ../www", "www/p.html"},
                      TypedDirectory{"/abs", "CWD /abs", "abs/p.html"},
                      TypedDirectory{"", "", "login/p.html"},
                      TypedDirectory{"日記", "CWD 日記", "login/日記/p.html"},
                      TypedDirectory{"a b", "CWD a b", "login/a b/p.html"}));

// The folder's names, hidden ones included.
QStringList namesIn(const std::filesystem::path &folder)
{
    QStringList names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.append(QString::fromStdString(entry.path().filename().string()));
    names.sort();
    return names;
}

TEST_F(TransferControlTest, send_replacesThePageWholeByRenamingATemporaryFileOverIt)
{
    QDir(QString::fromStdString(server.root().string())).mkpath(QStringLiteral("www"));
    tests::writeFileBytes(onServer(QStringLiteral("www/my page.html")), "earlier page");

    run(QStringLiteral("CD www"));
    EXPECT_EQ(run(sendOperation(QStringLiteral("my page.html"), "new page")), SendOnOpenConnection);

    EXPECT_EQ(tests::readFileBytes(onServer(QStringLiteral("www/my page.html"))), QByteArray("new page"));
    // The hidden part file would be listed here if the rename had not consumed it.
    EXPECT_EQ(namesIn(onServer(QStringLiteral("www"))), QStringList{QStringLiteral("my page.html")});
    const QStringList commands = server.commands();
    // The whole command must match. The part file's name is a dot, the page's name and
    // ".vorendel-part", without a folder, so it lies beside the page and the rename stays within
    // one directory.
    EXPECT_TRUE(commands.contains(QStringLiteral("STOR .my page.html.vorendel-part"))) << commands.join(QLatin1String(" | ")).toStdString();
    EXPECT_TRUE(commands.contains(QStringLiteral("RNFR .my page.html.vorendel-part")));
    EXPECT_TRUE(commands.contains(QStringLiteral("RNTO my page.html")));
}

// A transfer the server refuses, or a rename it refuses: the request ends
// with state 11 and visitors keep seeing the earlier page.
// Where a SEND fails: the STOR or the rename refused, or the transfer cut
// off half way by the server.
struct FailedSend {
    // Null when no command is refused and the transfer is cut off instead.
    const char *refusedCommand;
    bool cutUpload;
};

// Does without the TransferControlTest fixture, as each case needs a server with options of its
// own.
class FailedReplacements : public ::testing::TestWithParam<FailedSend> {};

TEST_P(FailedReplacements, leaveTheEarlierPageUntouchedAndNoTemporaryFile)
{
    FtpServer::Options options;
    // Null must be tested first; it stands for no refused command, and an entry for it must not be
    // added.
    if (GetParam().refusedCommand)
        options.refusedCommands = {QString::fromUtf8(GetParam().refusedCommand)};
    options.cutUpload = GetParam().cutUpload;
    FtpServer refusing(options);
    tests::writeFileBytes(refusing.root() / "p.html", "earlier page");
    tests::TempFolder local;
    tests::writeFileBytes(local / "p.html", QByteArray(1 << 20, 'n'));  // larger than one read of the server
    tests::RequestDriver control;
    control.setURL(refusing.url());
    control.setUserName(refusing.user());
    control.setPassword(refusing.password());
    States states;
    QObject::connect(&control, &tests::RequestDriver::stateNumber, [&](int state) { states.push_back(state); });

    // No CD comes before, so the page goes to the login directory, here the server's root.
    ASSERT_TRUE(control.execute(control.URL(), QStringLiteral("SEND ") + QString::fromStdString((local / "p.html").string()) +
                                                   QStringLiteral(" p.html")));
    control.waitForEnd();

    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), 11);
    EXPECT_FALSE(control.lastOutcome());
    EXPECT_EQ(tests::readFileBytes(refusing.root() / "p.html"), QByteArray("earlier page"));
    EXPECT_FALSE(std::filesystem::exists(refusing.root() / ".p.html.vorendel-part"));
    // Counts every name in the root, so a leftover under any other name is found too; p.html is
    // the one allowed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(refusing.root()), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(Refused, FailedReplacements,
                         ::testing::Values(FailedSend{"STOR", false}, FailedSend{"RNFR", false},
                                           FailedSend{"RNTO", false}, FailedSend{nullptr, true}),
                         [](const auto &info) {
                             // The cut case has to be picked out first because its refusedCommand
                             // is null, from which no std::string may be built. The others become
                             // names such as "STORRefused".
                             return info.param.cutUpload ? std::string("cutHalfWay")
                                                         : std::string(info.param.refusedCommand) + "Refused";
                         });

// A transfer cut off half way in the directory the CD selected: its part
// file is removed there, whether the directory is counted from the login
// folder ("login", below the server's root) or from the root.
struct CutInDirectory {
    const char *directory;
    const char *folder;  // under the server's root
};

void PrintTo(const CutInDirectory &cut, std::ostream *out) { *out << "CD \"" << cut.directory << '"'; }

class CutOffInDirectories : public ::testing::TestWithParam<CutInDirectory> {};

TEST_P(CutOffInDirectories, leaveNoPartFileThereAndTheEarlierPageAsItWas)
{
    FtpServer::Options options;
    options.cutUpload = true;
    // With the login folder below the root, "www" and "/abs/www" lead to different places, so a
    // clean-up that counts from the wrong one misses the part file.
    options.loginFolder = QStringLiteral("login");
    FtpServer cutting(options);
    const std::filesystem::path folder = cutting.root() / GetParam().folder;
    std::filesystem::create_directories(folder);
    tests::writeFileBytes(folder / "p.html", "earlier page");
    tests::TempFolder local;
    tests::writeFileBytes(local / "p.html", QByteArray(1 << 20, 'n'));
    tests::RequestDriver control;
    control.setURL(cutting.url());
    control.setUserName(cutting.user());
    control.setPassword(cutting.password());
    States states;
    QObject::connect(&control, &tests::RequestDriver::stateNumber, [&](int state) { states.push_back(state); });

    ASSERT_TRUE(control.execute(control.URL(), QStringLiteral("CD ") + QString::fromUtf8(GetParam().directory)));
    control.waitForEnd();
    // ASSERT, because after a failed CD the SEND would go to the login directory and the checks on
    // folder would test something else.
    ASSERT_TRUE(control.lastOutcome());
    // The CD's states are dropped so that an empty list below would mean that the SEND reported
    // nothing.
    states.clear();
    ASSERT_TRUE(control.execute(control.URL(), QStringLiteral("SEND ") +
                                                   QString::fromStdString((local / "p.html").string()) +
                                                   QStringLiteral(" p.html")));
    control.waitForEnd();

    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), 11);
    EXPECT_EQ(tests::readFileBytes(folder / "p.html"), QByteArray("earlier page"));
    EXPECT_EQ(namesIn(folder), QStringList{QStringLiteral("p.html")});
    // DELE names the part file without a folder, so it works just when the session that sends it
    // is in the directory of the CD.
    EXPECT_TRUE(cutting.commands().contains(QStringLiteral("DELE .p.html.vorendel-part")));
}

// "www" is counted from login and gives login/www; "../up" leaves login and gives up, next to it.
INSTANTIATE_TEST_SUITE_P(Directories, CutOffInDirectories,
                         ::testing::Values(CutInDirectory{"www", "login/www"}, CutInDirectory{"/abs/www", "abs/www"},
                                           CutInDirectory{"../up", "up"}));

// The address a PASV reply names is not connected to: the data connection
// goes to the server of the control connection.
TEST_F(TransferControlTest, aPasvReplyNamingAnotherHost_stillTransfersToTheServer)
{
    FtpServer::Options options;
    // An EPSV reply carries no address, only a port. Refusing it makes the client fall back to
    // PASV, whose reply names the host this test is about.
    options.refusedCommands = {QStringLiteral("EPSV")};
    options.passiveAddress = QStringLiteral("192.0.2.1");  // documentation only: nothing answers there
    FtpServer elsewhere(options);
    useServer(elsewhere);

    EXPECT_EQ(run(QStringLiteral("CD ")), NewConnectionCd);
    EXPECT_EQ(run(sendOperation(QStringLiteral("p.html"), "page")), SendOnOpenConnection);

    EXPECT_EQ(tests::readFileBytes(elsewhere.root() / "p.html"), QByteArray("page"));
    // Confirms that the fallback took place; with EPSV accepted the false address would never have
    // been sent.
    EXPECT_TRUE(elsewhere.commands().contains(QStringLiteral("PASV")));
}

// A page replaced on a server that offers MLST keeps its mode: read from
// the UNIX.mode fact, given to the part file by SITE CHMOD before the rename.
class ReplacedPageModes : public TransferControlTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReplacedPageModes, stayAsTheyWere)
{
    QDir(QString::fromStdString(server.root().string())).mkpath(QStringLiteral("www"));
    tests::writeFileBytes(onServer(QStringLiteral("www/my page.html")), "earlier page");
    // Set after the file is written, so the mode does not depend on the umask of the test process.
    std::filesystem::permissions(onServer(QStringLiteral("www/my page.html")), static_cast<std::filesystem::perms>(GetParam()));

    EXPECT_EQ(run(QStringLiteral("CD www")), NewConnectionCd);
    EXPECT_EQ(run(sendOperation(QStringLiteral("my page.html"), "new page")), SendOnOpenConnection);

    const auto page = onServer(QStringLiteral("www/my page.html"));
    EXPECT_EQ(tests::readFileBytes(page), QByteArray("new page"));
    EXPECT_EQ(static_cast<int>(std::filesystem::status(page).permissions() & std::filesystem::perms::mask), GetParam());
    // Base 8 in arg() writes the mode as the server expects it: 0640 becomes "640", where decimal
    // would give "416".
    EXPECT_TRUE(server.commands().contains(QStringLiteral("SITE CHMOD %1 .my page.html.vorendel-part").arg(GetParam(), 0, 8)))
        << server.commands().join(QLatin1String(" | ")).toStdString();
    EXPECT_TRUE(server.commands().contains(QStringLiteral("MLST my page.html")));
    // "MLST" does not contain "LIST", so the filter catches directory listings and leaves the MLST
    // above alone.
    EXPECT_TRUE(server.commands().filter(QStringLiteral("LIST")).isEmpty()) << "the MLST facts told the mode";
    EXPECT_EQ(namesIn(onServer(QStringLiteral("www"))), QStringList{QStringLiteral("my page.html")});
}

// Three different modes, 0604 being one that a usual umask does not produce, so a server default
// cannot pass for the kept mode.
INSTANTIATE_TEST_SUITE_P(Modes, ReplacedPageModes, ::testing::Values(0644, 0640, 0604));

TEST_F(TransferControlTest, aNewPageKeepsTheServersModeAndNoModeIsSent)
{
    EXPECT_EQ(run(QStringLiteral("CD ")), NewConnectionCd);
    EXPECT_EQ(run(sendOperation(QStringLiteral("new.html"), "page")), SendOnOpenConnection);

    EXPECT_EQ(tests::readFileBytes(onServer(QStringLiteral("new.html"))), QByteArray("page"));
    // With no earlier page there is no mode to carry over, so no SITE command may be sent.
    EXPECT_TRUE(server.commands().filter(QStringLiteral("SITE")).isEmpty());
}

TEST_F(TransferControlTest, secondUpload_selectsItsOwnDirectoryAfterTheFirstClosedTheConnection)
{
    QDir root(QString::fromStdString(server.root().string()));
    root.mkpath(QStringLiteral("one"));
    root.mkpath(QStringLiteral("two"));

    run(QStringLiteral("CD one"));
    // Both uploads use the name a.html, so a SEND that went to the other one's directory would
    // overwrite or miss a page and be noticed.
    run(sendOperation(QStringLiteral("a.html"), "first"));
    EXPECT_EQ(run(QStringLiteral("CD two")), NewConnectionCd);
    run(sendOperation(QStringLiteral("a.html"), "second"));

    EXPECT_EQ(tests::readFileBytes(onServer(QStringLiteral("one/a.html"))), QByteArray("first"));
    EXPECT_EQ(tests::readFileBytes(onServer(QStringLiteral("two/a.html"))), QByteArray("second"));
}

class RefusedDirectories : public TransferControlTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(RefusedDirectories, reportState11AndTheSendLandsInTheLoginDirectory)
{
    const States cd = run(QStringLiteral("CD ") + QString::fromUtf8(GetParam()));

    // The same path as a successful CD up to 8; only the final 11 tells the refusal.
    EXPECT_EQ(cd, (States{1, 2, 3, 4, 5, 6, 7, 8, 11}));
    ASSERT_FALSE(control.lastOutcome());
    EXPECT_EQ(control.lastOutcome().failure().transferCode, 9);  // libcurl: access to the directory denied
    // The server's own reply code is kept beside libcurl's, so the two can be told apart.
    EXPECT_EQ(control.lastOutcome().failure().serverCode, 550);
    EXPECT_TRUE(control.lastOutcome().failure().peerText.contains(QLatin1String("550"))) << vorendel::failureText(control.lastOutcome().failure());

    EXPECT_EQ(run(sendOperation(QStringLiteral("p.html"), "page")), SendOnOpenConnection);
    EXPECT_TRUE(control.lastOutcome());
    EXPECT_EQ(tests::readFileBytes(onServer(QStringLiteral("p.html"))), QByteArray("page"));
    // Also shows, for the missing folder, that neither request created it.
    EXPECT_FALSE(std::filesystem::exists(onServer(QString::fromUtf8(GetParam()) + QStringLiteral("/p.html"))));
}

INSTANTIATE_TEST_SUITE_P(RefusedOrMissing, RefusedDirectories, ::testing::Values("private", "no such folder"));

TEST_F(TransferControlTest, refusedCdAfterAnAcceptedOne_sendsToTheLoginDirectoryNotTheEarlierOne)
{
    QDir(QString::fromStdString(server.root().string())).mkpath(QStringLiteral("www"));
    run(QStringLiteral("CD www"));
    // The refused CD must clear the directory chosen before it. Were "www" kept, the page would be
    // published in a directory other than the one last asked for, without any error.
    EXPECT_EQ(run(QStringLiteral("CD private")).back(), 11);
    run(sendOperation(QStringLiteral("p.html"), "page"));

    EXPECT_TRUE(std::filesystem::exists(onServer(QStringLiteral("p.html"))));
    EXPECT_FALSE(std::filesystem::exists(onServer(QStringLiteral("www/p.html"))));
}

TEST_F(TransferControlTest, wrongPassword_failsWithTheServersRefusalAndNeverShowsThePassword)
{
    control.setPassword(QStringLiteral("not the password"));

    const States cd = run(QStringLiteral("CD "));

    EXPECT_EQ(cd, (States{1, 2, 3, 4, 5, 9, 10, 11}));
    ASSERT_FALSE(control.lastOutcome());
    EXPECT_EQ(control.lastOutcome().failure().transferCode, 67);  // libcurl: login denied
    EXPECT_EQ(control.lastOutcome().failure().serverCode, 530);
    EXPECT_TRUE(control.lastOutcome().failure().peerText.contains(QLatin1String("530"))) << vorendel::failureText(control.lastOutcome().failure());
    EXPECT_FALSE(control.lastOutcome().failure().peerText.contains(QLatin1String("not the password")));

    // The same driver is used again: a refused login must leave nothing behind that spoils the
    // next one, which starts from 1 with the corrected password.
    control.setPassword(server.password());
    EXPECT_EQ(run(QStringLiteral("CD ")), NewConnectionCd);
    EXPECT_TRUE(control.lastOutcome());
}

TEST_F(TransferControlTest, unreachablePort_failsWhileConnecting)
{
    control.setURL(QStringLiteral("ftp://127.0.0.1:%1").arg(unusedPort()));

    // Ends after 3, with no 9 or 10, as no connection was ever made.
    EXPECT_EQ(run(QStringLiteral("CD www")), (States{1, 2, 3, 11}));
    ASSERT_FALSE(control.lastOutcome());
    EXPECT_EQ(control.lastOutcome().failure().transferCode, 7);  // libcurl: could not connect
    EXPECT_FALSE(control.lastOutcome().failure().peerText.isEmpty());
}

// Where a server stops answering, which request of an upload ("CD pub", then
// "SEND") meets the silence, and the states that request reports.
struct SilentPhase {
    // A command such as "CWD", or one of the named phases "greeting", "data-unaccepted" and
    // "data-unread".
    const char *silentAt;        // see FtpServer::Options::silentAt
    const char *refusedCommand;  // answered with 502, or ""
    // Decides which request is timed and compared. If false, the CD is run first and must succeed.
    bool cdMeetsIt;              // otherwise the SEND after a completed CD
    States states;
};

void PrintTo(const SilentPhase &phase, std::ostream *out)
{
    *out << "a server silent at " << phase.silentAt;
    // The field is an empty string and not null when nothing is refused, so its first character
    // can be read.
    if (*phase.refusedCommand != '\0')
        *out << " after refusing " << phase.refusedCommand;
}

class SilentServers : public TransferControlTest, public ::testing::WithParamInterface<SilentPhase> {
protected:
    // Far more than the socket buffers of both ends hold, so that a data
    // connection nobody reads stalls the upload before its end.
    static constexpr qsizetype PageSize = 32 * 1024 * 1024;
};

// Whichever command or phase the server falls silent in, the wait ends with
// a time-out instead of keeping the main window disabled, and sleeps
// meanwhile instead of spinning.
TEST_P(SilentServers, endTheRequestWithinTheStallTimeOutWithoutSpinning)
{
    FtpServer::Options options;
    options.silentAt = QString::fromUtf8(GetParam().silentAt);
    if (*GetParam().refusedCommand != '\0')
        options.refusedCommands = {QString::fromUtf8(GetParam().refusedCommand)};
    FtpServer silent(options);
    QDir(QString::fromStdString(silent.root().string())).mkpath(QStringLiteral("pub"));
    useServer(silent);
    // A connect time-out far beyond the stall one: libcurl's own timer for
    // it, which wakes libcurl now and then, must not be what ends the request.
    control.setTimeouts(20s, 2s);
    // Built before the clock starts: writing the 33554432 bytes of the page must not count towards
    // the time measured.
    const QString request = GetParam().cdMeetsIt ? QStringLiteral("CD pub")
                                                 : sendOperation(QStringLiteral("p.html"), QByteArray(PageSize, 'x'));
    if (!GetParam().cdMeetsIt) {
        // Leaves an open connection, which is why the expected states of these cases start at 5.
        ASSERT_EQ(run(QStringLiteral("CD pub")), NewConnectionCd);
    }

    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = processCpuSeconds();
    // This local list hides the fixture's member of the same name, which run() fills and copies.
    const States states = run(request);
    const double cpuUsed = processCpuSeconds() - cpuBefore;
    const double elapsed = static_cast<double>(clock.elapsed()) / 1000.0;
    RecordProperty("secondsToEnd", QString::number(elapsed, 'f', 3).toStdString());

    // Without this check a request that failed for some other reason could pass as a time-out.
    EXPECT_TRUE(silent.wentSilent()) << "the request never met the silence";
    EXPECT_EQ(states, GetParam().states);
    EXPECT_EQ(control.lastOutcome().failure(), (Failure{Problem::ServerSilent, {}, 0, 28, 0, {}, 2}));
    // The stall time-out is 2 seconds. Half a second is allowed below it and 8 above for a slow
    // machine; the limit of 10 still lies well under the 20 seconds for connecting, so that timer
    // cannot have ended the request.
    EXPECT_GE(elapsed, 1.5);
    EXPECT_LT(elapsed, 2.0 + 8.0);
    // A wait of 2 seconds may use less than 0.5 seconds of processor time, while a loop that spins
    // would use close to all of it.
    EXPECT_LT(cpuUsed, elapsed / 4) << "the wait spins";
}

// Shared by USER, PASS and PWD: silence at any of the three looks the same in the states.
const States SilentLogin{1, 2, 3, 4, 5, 9, 10, 11};
// Covers each case in which the file has not gone through completely, even when the data
// connection is open but unread.
const States SilentBeforeTheFileIsSent{5, 9, 10, 11};

// PASV is reached only if EPSV is refused first, hence its second field. For "226" the file has
// been sent and just its confirmation is missing, so state 6 appears before the end.
INSTANTIATE_TEST_SUITE_P(
    Phases, SilentServers,
    ::testing::Values(SilentPhase{"greeting", "", true, {1, 2, 3, 11}}, SilentPhase{"USER", "", true, SilentLogin},
                      SilentPhase{"PASS", "", true, SilentLogin}, SilentPhase{"PWD", "", true, SilentLogin},
                      SilentPhase{"CWD", "", true, {1, 2, 3, 4, 5, 6, 9, 10, 11}},
                      SilentPhase{"EPSV", "", false, SilentBeforeTheFileIsSent},
                      SilentPhase{"PASV", "EPSV", false, SilentBeforeTheFileIsSent},
                      SilentPhase{"TYPE", "", false, SilentBeforeTheFileIsSent},
                      SilentPhase{"STOR", "", false, SilentBeforeTheFileIsSent},
                      SilentPhase{"data-unaccepted", "", false, SilentBeforeTheFileIsSent},
                      SilentPhase{"data-unread", "", false, SilentBeforeTheFileIsSent},
                      SilentPhase{"226", "", false, {5, 6, 9, 10, 11}}));

// The upload goes on after a time-out: its SEND opens a new connection and
// stores the file in the login directory, as after any failed CD.
TEST_F(TransferControlTest, sendAfterACdThatMetASilentServer_landsInTheLoginDirectory)
{
    FtpServer::Options options;
    // Silent at CWD alone: the SEND below goes to the login directory and sends no CWD, so the
    // same server answers it.
    options.silentAt = QStringLiteral("CWD");
    FtpServer silent(options);
    useServer(silent);
    control.setTimeouts(20s, 2s);

    EXPECT_EQ(run(QStringLiteral("CD pub")).back(), 11);
    // Unlike after a refused CD, the connection is gone, so the SEND starts at 1 and logs in anew.
    EXPECT_EQ(run(sendOperation(QStringLiteral("p.html"), "page")), (States{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));

    EXPECT_TRUE(control.lastOutcome());
    EXPECT_EQ(tests::readFileBytes(silent.root() / "p.html"), QByteArray("page"));
}

// The file is stored and confirmed before the QUIT: a server that never
// answers it does not hold the upload up for the stall time-out, and the
// upload counts as done.
TEST_F(TransferControlTest, serverSilentAtQuit_endsTheUploadAsDoneWithoutWaitingForTheStallTimeOut)
{
    FtpServer::Options options;
    options.silentAt = QStringLiteral("QUIT");
    FtpServer silent(options);
    useServer(silent);
    // Both time-outs are 20 seconds, twice the limit checked below, so waiting for either of them
    // would fail the test.
    control.setTimeouts(20s, 20s);
    run(QStringLiteral("CD "));

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(run(sendOperation(QStringLiteral("p.html"), "page")), SendOnOpenConnection);

    EXPECT_LT(clock.elapsed(), 10 * 1000);
    // Shows that a QUIT was really sent and left unanswered.
    EXPECT_TRUE(silent.wentSilent());
    EXPECT_TRUE(control.lastOutcome());
    EXPECT_EQ(tests::readFileBytes(silent.root() / "p.html"), QByteArray("page"));
}

// A server whose connection never completes is given the connect time-out,
// not the longer stall time-out.
TEST_F(TransferControlTest, connectionThatNeverCompletes_endsAfterTheConnectTimeOut)
{
    FtpServer::Options options;
    options.unconnectable = true;
    FtpServer unconnectable(options);
    useServer(unconnectable);
    // The reverse of the silent cases: connecting gets 2 seconds and silence 20, so the 2 in the
    // expected Failure can come from the connect time-out alone.
    control.setTimeouts(2s, 20s);

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(run(QStringLiteral("CD pub")), (States{1, 2, 3, 11}));

    // libcurl's code is 28 here as for a silent server; the problem field is what tells the two
    // apart.
    EXPECT_EQ(control.lastOutcome().failure(), (Failure{Problem::ConnectTimedOut, {}, 0, 28, 0, {}, 2}));
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_LT(clock.elapsed(), (2 + 8) * 1000);
}

struct RefusedStart {
    const char *url;  // "<server>" stands for the test server
    const char *operation;
    int number;
};

void PrintTo(const RefusedStart &start, std::ostream *out)
{
    *out << "URL \"" << start.url << "\", \"" << start.operation << '"';
}

class RequestsThatCannotStart : public TransferControlTest, public ::testing::WithParamInterface<RefusedStart> {};

TEST_P(RequestsThatCannotStart, failAtOnceWithTheirNumber)
{
    const QString url = QString::fromUtf8(GetParam().url).replace(QLatin1String("<server>"), server.url());
    // The file is never created, so the SEND names a path that cannot be opened.
    const QString operation = QString::fromUtf8(GetParam().operation)
                                  .replace(QLatin1String("<missing>"),
                                           QString::fromStdString((local / "missing.html").string()));

    // The failure comes back from execute() itself, so there is no waitForEnd() here.
    const Status error = control.execute(url, operation);

    ASSERT_FALSE(error);
    EXPECT_EQ(error.failure().transferCode, GetParam().number);
    EXPECT_FALSE(control.running());
    // A state queued by mistake would be delivered now; without this the empty list would prove
    // nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(states.empty());
}

// 3 is libcurl's code for a malformed URL and is given here for an http address too; 37 is its
// code for a local file that cannot be read.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RequestsThatCannotStart,
    ::testing::Values(RefusedStart{"", "CD www", 3}, RefusedStart{"ftp://", "CD www", 3},
                      RefusedStart{"ftp://bad host", "CD www", 3}, RefusedStart{"http://127.0.0.1", "CD www", 3},
                      RefusedStart{"<server>", "SEND <missing> missing.html", 37}));

// The first request is still running because nothing has waited for it yet.
TEST_F(TransferControlTest, executeWhileARequestRuns_isRefused)
{
    ASSERT_TRUE(control.execute(control.URL(), QStringLiteral("CD ")));

    const Status second = control.execute(control.URL(), QStringLiteral("CD www"));

    ASSERT_FALSE(second);
    // A negative number, outside libcurl's own codes, marks a refusal by the control.
    EXPECT_EQ(second.failure().transferCode, -2);
    control.waitForEnd();
    // The states of the first request alone, and complete: the refused call did not disturb it.
    EXPECT_EQ(states, NewConnectionCd);
}

// The program may end while a request hangs: ending the control must not wait for it.
TEST_F(TransferControlTest, endingTheControlDuringARequest_returnsAtOnce)
{
    FtpServer::Options options;
    options.silent = true;
    FtpServer silent(options);
    // Held by a pointer so that the test can choose the moment of destruction and time it.
    auto hanging = std::make_unique<tests::RequestDriver>();
    ASSERT_TRUE(hanging->execute(silent.url(), QStringLiteral("CD www")));
    QElapsedTimer clock;
    clock.start();
    // Gives the request 200 ms to get under way, so that the destructor meets one that is really
    // hanging.
    while (clock.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    hanging.reset();

    // The clock includes those 200 ms, which leaves about 1.3 seconds for the destructor.
    EXPECT_LT(clock.elapsed(), 1500);
}

// The program may also end with the connection of a CD still open, to a
// server that never answers the QUIT.
TEST_F(TransferControlTest, endingTheControlWithAConnectionOpen_doesNotWaitForTheQuit)
{
    FtpServer::Options options;
    options.silentAt = QStringLiteral("QUIT");
    FtpServer silent(options);
    auto closing = std::make_unique<tests::RequestDriver>();
    closing->setUserName(silent.user());
    closing->setPassword(silent.password());
    ASSERT_TRUE(closing->execute(silent.url(), QStringLiteral("CD ")));
    closing->waitForEnd();
    // A successful CD keeps its connection open, and that is the state the destructor has to meet
    // here.
    ASSERT_TRUE(closing->lastOutcome());
    QElapsedTimer clock;
    clock.start();

    closing.reset();

    EXPECT_LT(clock.elapsed(), 1500);
}

// Other events of the window thread go on while the caller waits.
TEST_F(TransferControlTest, wait_processesOtherEvents)
{
    bool timerFired = false;
    // A timer of 0 ms fires at the next turn of the event loop, so it goes off during run() just
    // if the waiting processes events.
    QTimer::singleShot(0, [&] { timerFired = true; });

    run(QStringLiteral("CD "));

    EXPECT_TRUE(timerFired);
}

class TypedUrls : public TransferControlTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(TypedUrls, reachTheServer)
{
    // The %1 in each form is replaced by the port of the running server, which is not known when
    // the cases are written down.
    control.setURL(QString::fromUtf8(GetParam()).arg(server.port()));

    EXPECT_EQ(run(QStringLiteral("CD ")), NewConnectionCd);
}

// An address without a scheme is taken as ftp, and blanks around the address or a slash after it
// make no difference.
INSTANTIATE_TEST_SUITE_P(Forms, TypedUrls,
                         ::testing::Values("ftp://127.0.0.1:%1", "ftp://127.0.0.1:%1/", "127.0.0.1:%1",
                                           " ftp://localhost:%1 "));

}  // namespace
}  // namespace vorendel::upload
