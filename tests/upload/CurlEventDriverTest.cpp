#include "upload/CurlEventDriver.h"

#include "support/FtpServer.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

namespace vorendel::upload {
namespace {

using namespace std::chrono_literals;

// One easy handle on the driver's multi handle, its requests run one after
// the other on the connection libcurl keeps.
struct Requests {
    explicit Requests(const tests::FtpServer &server)
        : driver([this] { noteFinished(); }), easy(curl_easy_init())
    {
        url = (server.url() + QStringLiteral("/")).toUtf8();
        user = server.user().toUtf8();
        password = server.password().toUtf8();
        curl_easy_setopt(easy, CURLOPT_URL, url.constData());
        curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Long enough that a request left waiting for nothing is told from
        // one that goes on.
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 120L);
        curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, 120L);
        curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &Requests::onDebug);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Requests::onWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    }

    ~Requests()
    {
        curl_multi_remove_handle(driver.multi(), easy);
        curl_easy_cleanup(easy);
    }

    // The outcome, or nothing when the request was still under way after
    // the wait: a hang.
    std::optional<CURLcode> run(const std::function<void()> &beforeTheLoop = {})
    {
        outcome.reset();
        received.clear();
        curl_multi_add_handle(driver.multi(), easy);
        if (beforeTheLoop)
            beforeTheLoop();
        const QDeadlineTimer deadline(20s);
        while (!outcome && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        curl_multi_remove_handle(driver.multi(), easy);
        driver.releaseRetiredNotifiers();
        return outcome;
    }

    void noteFinished()
    {
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(driver.multi(), &left))
            if (message->msg == CURLMSG_DONE)
                outcome = message->data.result;
    }

    // A client that a busy machine holds up right after it sent EPSV: the
    // server's answer is there before libcurl first looks for it.
    static int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *)
    {
        if (type == CURLINFO_HEADER_OUT && QByteArray(data, static_cast<qsizetype>(size)).startsWith("EPSV"))
            std::this_thread::sleep_for(200ms);
        return 0;
    }

    static size_t onWrite(char *data, size_t size, size_t count, void *requests)
    {
        static_cast<Requests *>(requests)->received.append(data, static_cast<qsizetype>(size * count));
        return size * count;
    }

    CurlEventDriver driver;
    CURL *easy;
    QByteArray url;
    QByteArray user;
    QByteArray password;
    std::optional<CURLcode> outcome;
    QByteArray received;
};

// The next request on a kept connection may be run by a nudge (a socket of
// the transfers with something to read, as the control connection has after
// a busy moment) rather than by libcurl's timer. When the answer to its EPSV
// is there at once, libcurl sets up the data connection without opening it
// and waits for nothing; the listing must go on all the same.
TEST(CurlEventDriver, aListingRunByANudgeOpensItsDataConnectionWhenEpsvIsAnsweredAtOnce)
{
    tests::FtpServer server;
    Requests requests(server);
    curl_easy_setopt(requests.easy, CURLOPT_NOBODY, 1L);
    ASSERT_EQ(requests.run(), std::optional<CURLcode>(CURLE_OK));  // logged in, the connection kept

    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    ASSERT_EQ(::write(pair[1], "x", 1), 1);  // readable until the end, never read by libcurl
    curl_easy_setopt(requests.easy, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(requests.easy, CURLOPT_DIRLISTONLY, 1L);
    tests::writeFileBytes(server.root() / "200404.html", "page");

    for (int round = 0; round < 3; ++round) {
        // The nudge's socket is there before the loop runs: its event comes
        // with the timer's, first.
        const std::optional<CURLcode> listed = requests.run([&] { requests.driver.adoptSocket(pair[0]); });
        requests.driver.forgetSocket(pair[0]);
        requests.driver.releaseRetiredNotifiers();
        ASSERT_TRUE(listed.has_value()) << "round " << round << ": the listing is still waiting";
        EXPECT_EQ(*listed, CURLE_OK) << "round " << round;
        EXPECT_EQ(requests.received, QByteArray("200404.html\n")) << "round " << round;
    }
    ::close(pair[0]);
    ::close(pair[1]);
}

}  // namespace
}  // namespace vorendel::upload
