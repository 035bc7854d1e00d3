#include "upload/Uploader.h"

#include "support/AnsweredQuestions.h"
#include "support/FtpServer.h"
#include "support/ScriptedUploader.h"
#include "support/TempFolder.h"
#include "upload/TransferControl.h"
#include "upload/TransferFailureCodes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

// The uploader runs the transfer on its own thread: whichever phase a
// server falls silent in, for every transport, the window thread's timers
// keep their pace and the upload ends within the stall time-out.
namespace vorendel::upload {
namespace {

using namespace std::chrono_literals;
using tests::FtpServer;

constexpr auto StallTimeOut = 2s;

struct SilentPhase {
    const char *scheme;    // "ftp", "ftpes", "ftps", "sftp"
    const char *silentAt;  // FtpServer::Options::silentAt; "" for a server that never says a byte
    // Or the lines a scripted server says before it falls silent, split by "|".
    const char *script = "";
};

void PrintTo(const SilentPhase &phase, std::ostream *out)
{
    *out << phase.scheme << "://, silent ";
    if (*phase.script)
        *out << "after saying \"" << phase.script << '"';
    else
        *out << "at " << (*phase.silentAt ? phase.silentAt : "the first byte");
}

// How the window thread fared while an upload ran.
struct WindowThreadDuringUpload {
    qint64 longestGapMs = 0;
    qint64 elapsedMs = 0;
    bool finished = false;
    UploadOutcome outcome;
};

WindowThreadDuringUpload uploadWatchingTheWindowThread(Uploader &uploader, UploadJob job)
{
    WindowThreadDuringUpload seen;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        seen.longestGapMs = std::max(seen.longestGapMs, now - lastTick);
        lastTick = now;
    });
    ticker.start(10);
    QEventLoop loop;
    QObject::connect(&uploader, &Uploader::finished, &loop, [&](const UploadOutcome &outcome) {
        seen.finished = true;
        seen.outcome = outcome;
        loop.quit();
    });
    QTimer::singleShot(60s, &loop, &QEventLoop::quit);
    EXPECT_TRUE(uploader.start(std::move(job)));
    loop.exec();
    seen.elapsedMs = clock.elapsed();
    seen.longestGapMs = std::max(seen.longestGapMs, clock.elapsed() - lastTick);
    return seen;
}

class SilentServersSeenFromTheWindowThread : public ::testing::TestWithParam<SilentPhase> {
protected:
    static constexpr qsizetype PageSize = 32 * 1024 * 1024;  // more than the sockets hold: an unread upload stalls
};

TEST_P(SilentServersSeenFromTheWindowThread, keepItsTimersOnTimeAndEndWithinTheStallTimeOut)
{
    FtpServer::Options options;
    options.silentAt = QString::fromUtf8(GetParam().silentAt);
    if (*GetParam().script)
        options.sayThenSilent = QString::fromUtf8(GetParam().script).split(QLatin1Char('|'));
    options.silent = options.silentAt.isEmpty() && options.sayThenSilent.isEmpty();
    FtpServer server(options);
    QDir(QString::fromStdString(server.root().string())).mkpath(QStringLiteral("www"));
    tests::TempFolder setFolder;
    tests::writeFileBytes(setFolder / "200404.html", QByteArray(PageSize, 'x'));
    tests::AnsweredQuestions questions(false);
    // Short time-outs, and the questions of the window thread, so that a
    // TLS server is probed for its certificate first.
    Uploader uploader(tests::workersOver([&](TrustQuestions *asked) {
        auto control = std::make_unique<TransferControl>();
        control->setTimeouts(StallTimeOut, StallTimeOut);
        control->setTrust(asked, setFolder / ".vorendel-pins");
        return std::unique_ptr<FtpClient>(std::move(control));
    }));
    uploader.setTrustQuestions(questions);
    uploader.setURL(QString::fromUtf8(GetParam().scheme) + QStringLiteral("://127.0.0.1:%1").arg(server.port()));
    uploader.setUserName(server.user());
    uploader.setPassword(server.password());

    const WindowThreadDuringUpload seen =
        uploadWatchingTheWindowThread(uploader, {{}, QStringLiteral("www"), setFolder.path(), {QStringLiteral("200404.html")}, true, {}});

    RecordProperty("longestGapMs", std::to_string(seen.longestGapMs));
    ASSERT_TRUE(seen.finished);
    if (!options.silent) {
        EXPECT_TRUE(server.wentSilent()) << "the upload never met the silence";
    }
    EXPECT_LE(seen.longestGapMs, 100) << "the window thread was held up";
    // The change of directory and the page each wait out the stall time-out at most.
    EXPECT_LT(seen.elapsedMs, 2 * std::chrono::milliseconds(StallTimeOut).count() + 8000);
    EXPECT_FALSE(uploader.busy());
}

INSTANTIATE_TEST_SUITE_P(
    EveryTransportAndPhase, SilentServersSeenFromTheWindowThread,
    ::testing::Values(SilentPhase{"ftp", "greeting"}, SilentPhase{"ftp", "USER"}, SilentPhase{"ftp", "PASS"},
                      SilentPhase{"ftp", "CWD"}, SilentPhase{"ftp", "EPSV"}, SilentPhase{"ftp", "TYPE"},
                      SilentPhase{"ftp", "STOR"}, SilentPhase{"ftp", "data-unaccepted"},
                      SilentPhase{"ftp", "data-unread"}, SilentPhase{"ftp", "226"}, SilentPhase{"ftp", "QUIT"},
                      // No greeting, so no TLS is ever asked for.
                      SilentPhase{"ftpes", "greeting"},
                      // TLS agreed to, then no handshake: in the certificate probe and the request.
                      SilentPhase{"ftpes", "", "220 ready|234 Proceed with negotiation."},
                      // TLS from the first byte: the certificate probe and then the request meet the silence.
                      SilentPhase{"ftps", ""},
                      // No SSH banner: the host key never comes.
                      SilentPhase{"sftp", ""},
                      // A banner, then no key exchange.
                      SilentPhase{"sftp", "", "SSH-2.0-OpenSSH_9.2p1 Debian-2+deb12u3"}));

// The uploader refuses a second upload while one runs, and takes the next
// once the first has ended.
TEST(Uploader, takesOneUploadAtATime)
{
    FtpServer server;
    tests::TempFolder setFolder;
    tests::writeFileBytes(setFolder / "p.html", "page");
    Uploader uploader(tests::transferControls());
    uploader.setURL(server.url());
    uploader.setUserName(server.user());
    uploader.setPassword(server.password());
    const UploadJob job{{}, QString(), setFolder.path(), {QStringLiteral("p.html")}, true, {}};
    QEventLoop loop;
    std::vector<UploadOutcome> outcomes;
    QObject::connect(&uploader, &Uploader::finished, &loop, [&](const UploadOutcome &outcome) {
        outcomes.push_back(outcome);
        loop.quit();
    });

    ASSERT_TRUE(uploader.start(job));
    EXPECT_TRUE(uploader.busy());
    EXPECT_FALSE(uploader.start(job));
    loop.exec();
    ASSERT_TRUE(uploader.start(job));
    loop.exec();

    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1].landed, std::vector<QString>{QStringLiteral("p.html")});
    EXPECT_EQ(tests::readFileBytes(server.root() / "p.html"), QByteArray("page"));
}

// A client that asks about a host key as its request starts, and says when it asks.
class AskingClient final : public FtpClient {
public:
    AskingClient(TrustQuestions &questions, std::atomic<bool> &asking) : m_questions(questions), m_asking(asking) {}
    Status start(const ServerLogin &, const TransferOperation &) override
    {
        m_asking = true;
        static_cast<void>(m_questions.trustHostKey({QStringLiteral("h:22"), QStringLiteral("ssh-ed25519"), {}}));
        return Status::success();
    }
    bool running() const override { return false; }
    Status lastOutcome() const override { return Status::success(); }

private:
    TrustQuestions &m_questions;
    std::atomic<bool> &m_asking;
};

// Ending the uploader while a question waits for the person's answer (the
// window thread never got to ask it) does not wait for that answer.
TEST(Uploader, endingItWhileAQuestionWaitsReturns)
{
    tests::TempFolder setFolder;
    tests::AnsweredQuestions windowQuestions(true);
    std::atomic<bool> asking = false;
    auto uploader = std::make_unique<Uploader>(tests::workersOver(
        [&](TrustQuestions *crossing) { return std::make_unique<AskingClient>(*crossing, asking); }));
    uploader->setTrustQuestions(windowQuestions);
    ASSERT_TRUE(uploader->start({{}, QString(), setFolder.path(), {QStringLiteral("p.html")}, true, {}}));
    QElapsedTimer waited;
    waited.start();
    while (!asking && waited.elapsed() < 10000)
        QThread::msleep(5);
    ASSERT_TRUE(asking);

    QElapsedTimer ending;
    ending.start();
    uploader.reset();

    EXPECT_LT(ending.elapsed(), 2000);
    EXPECT_TRUE(windowQuestions.askedHostKeys.empty());
}

// The program's own way: the worker comes from the transfer module, loaded
// by the first upload, and the page lands.
TEST(Uploader, loadsTheTransferModuleAtTheFirstUploadAndThePageLands)
{
    FtpServer server;
    tests::TempFolder setFolder;
    tests::writeFileBytes(setFolder / "p.html", "<p>page</p>\r\n");
    Uploader uploader(transferModule(VORENDEL_TRANSFER_MODULE, setFolder / ".vorendel-pins"));
    uploader.setURL(server.url());
    uploader.setUserName(server.user());
    uploader.setPassword(server.password());
    QString states;
    QObject::connect(&uploader, &Uploader::stateChanged, [&](TransferState state) {
        states += QString::number(static_cast<int>(state)) + QLatin1Char(' ');
    });

    const WindowThreadDuringUpload seen =
        uploadWatchingTheWindowThread(uploader, {{}, QString(), setFolder.path(), {QStringLiteral("p.html")}, true, {}});

    ASSERT_TRUE(seen.finished);
    EXPECT_EQ(seen.outcome.landed, std::vector<QString>{QStringLiteral("p.html")});
    EXPECT_EQ(states, QStringLiteral("1 2 3 4 5 6 7 8 12 5 6 7 8 9 10 12 "));
    EXPECT_EQ(tests::readFileBytes(server.root() / "p.html"), QByteArray("<p>page</p>\r\n"));
}

// A program whose transfer module is gone still runs; the upload fails as
// a request that cannot start, with the reason.
TEST(Uploader, aMissingTransferModuleFailsTheUploadWithItsReason)
{
    tests::TempFolder setFolder;
    Uploader uploader(transferModule(setFolder / "libvorendel-transfer.so", setFolder / ".vorendel-pins"));
    std::vector<Failure> failures;
    QObject::connect(&uploader, &Uploader::failed, [&](const Failure &failure) { failures.push_back(failure); });

    const WindowThreadDuringUpload seen =
        uploadWatchingTheWindowThread(uploader, {{}, QString(), setFolder.path(), {QStringLiteral("p.html")}, true, {}});

    ASSERT_TRUE(seen.finished);
    EXPECT_TRUE(seen.outcome.failureReported);
    EXPECT_TRUE(seen.outcome.landed.empty());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].transferCode, TransferModuleMissing);
    EXPECT_EQ(failures[0].path, setFolder / "libvorendel-transfer.so");
    EXPECT_FALSE(failures[0].peerText.isEmpty());
}

}  // namespace
}  // namespace vorendel::upload
