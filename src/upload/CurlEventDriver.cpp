#include "upload/CurlEventDriver.h"

namespace vorendel::upload {

CurlEventDriver::CurlEventDriver(std::function<void()> afterWork)
    : m_multi(curl_multi_init()), m_afterWork(std::move(afterWork))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        releaseRetiredNotifiers();
        work(CURL_SOCKET_TIMEOUT, 0);
    });
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlEventDriver::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlEventDriver::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
}

CurlEventDriver::~CurlEventDriver()
{
    // Closing the cached connections still calls back into this object.
    curl_multi_cleanup(m_multi);
}

void CurlEventDriver::releaseRetiredNotifiers()
{
    m_retired.clear();
}

void CurlEventDriver::adoptSocket(curl_socket_t socket)
{
    auto notifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    notifier->setEnabled(false);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this] { nudge(); });
    m_nudges[socket] = std::move(notifier);
    updateNudges();
}

void CurlEventDriver::forgetSocket(curl_socket_t socket)
{
    const auto found = m_nudges.find(socket);
    if (found == m_nudges.end())
        return;
    retire(found->second);
    m_nudges.erase(found);
}

void CurlEventDriver::retire(std::unique_ptr<QSocketNotifier> &notifier)
{
    notifier->setEnabled(false);
    m_retired.push_back(std::move(notifier));
}

bool CurlEventDriver::watchesForReading(curl_socket_t socket) const
{
    const auto found = m_watches.find(socket);
    return found != m_watches.end() && found->second.wantsRead;
}

void CurlEventDriver::updateNudges()
{
    for (const auto &[socket, notifier] : m_nudges)
        notifier->setEnabled(m_nudgesArmed && !watchesForReading(socket));
}

void CurlEventDriver::nudge()
{
    m_nudgesArmed = false;
    updateNudges();
    int running = 0;
    runEveryTransfer(running);
    wakeStrandedTransfers(running);
    m_afterWork();
}

int CurlEventDriver::onSocket(CURL *, curl_socket_t socket, int what, void *driver, void *)
{
    auto *self = static_cast<CurlEventDriver *>(driver);
    if (what == CURL_POLL_REMOVE)
        self->unwatch(socket);
    else
        self->watch(socket, what);
    return 0;
}

int CurlEventDriver::onTimer(CURLM *, long timeoutMs, void *driver)
{
    auto *self = static_cast<CurlEventDriver *>(driver);
    if (timeoutMs < 0)
        self->m_timer.stop();
    else
        self->m_timer.start(static_cast<int>(timeoutMs));  // 0: as soon as the loop runs, never inside libcurl
    return 0;
}

void CurlEventDriver::watch(curl_socket_t socket, int what)
{
    Watch &watch = m_watches[socket];
    const auto ensure = [&](std::unique_ptr<QSocketNotifier> &notifier, QSocketNotifier::Type type, int event) {
        if (!notifier) {
            notifier = std::make_unique<QSocketNotifier>(socket, type);
            connect(notifier.get(), &QSocketNotifier::activated, this,
                    [this, socket, event] { work(socket, event); });
        }
    };
    watch.wantsRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    watch.wantsWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (watch.wantsRead)
        ensure(watch.read, QSocketNotifier::Read, CURL_CSELECT_IN);
    if (watch.wantsWrite)
        ensure(watch.write, QSocketNotifier::Write, CURL_CSELECT_OUT);
    enableAsWanted(watch);
    updateNudges();
}

void CurlEventDriver::enableAsWanted(Watch &watch)
{
    if (watch.read)
        watch.read->setEnabled(watch.wantsRead);
    if (watch.write)
        watch.write->setEnabled(watch.wantsWrite);
}

void CurlEventDriver::unwatch(curl_socket_t socket)
{
    const auto found = m_watches.find(socket);
    if (found == m_watches.end())
        return;
    for (std::unique_ptr<QSocketNotifier> *notifier : {&found->second.read, &found->second.write})
        if (*notifier)
            retire(*notifier);
    m_watches.erase(found);
    updateNudges();
}

void CurlEventDriver::work(curl_socket_t socket, int events)
{
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    wakeStrandedTransfers(running);
    m_nudgesArmed = true;
    updateNudges();
    m_afterWork();
}

// libcurl 7.88 can leave a transfer with nothing to wait for: when the
// server's answer to EPSV/PASV is there by the time libcurl first looks for
// it (a busy machine holds the client up after its send), the FTP data
// connection is set up but not yet opened, and no socket or timer would wake
// libcurl until the connect time-out. Running every transfer once more opens
// it. Whatever ran libcurl (a socket of its own, its timer, a nudge) is
// followed by this: a nudge that comes before the timer runs the next
// request on a kept connection as the timer would. It happens at most once
// per event, so it never turns into a busy loop.
void CurlEventDriver::wakeStrandedTransfers(int running)
{
    if (running > 0 && m_watches.empty())
        runEveryTransfer(running);
}

void CurlEventDriver::runEveryTransfer(int &running)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    curl_multi_socket_all(m_multi, &running);
#pragma GCC diagnostic pop
}

}  // namespace vorendel::upload
