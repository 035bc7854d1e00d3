#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <curl/curl.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vorendel::upload {

// Runs a libcurl multi handle from the Qt event loop of the current thread
// (the uploader's worker): libcurl tells which sockets to watch and when to
// wake it, Qt's socket notifiers and a timer hand those events back. No
// polling: the thread sleeps until a socket or the timer is due.
class CurlEventDriver final : public QObject {
public:
    // Called after every piece of work libcurl did, outside libcurl, so the
    // owner can read finished transfers and report progress.
    explicit CurlEventDriver(std::function<void()> afterWork);
    ~CurlEventDriver() override;

    CURLM *multi() const { return m_multi; }

    // Frees the notifiers of sockets libcurl gave up. Call it where no
    // notifier is delivering its signal, e.g. between events of a wait.
    void releaseRetiredNotifiers();

    // The sockets of the transfers, from when they are opened until just
    // before they are closed. When one of them has something to read while
    // libcurl is not watching it, libcurl is run once: while libcurl 7.88
    // sets up a TLS data connection it watches only that connection, and an
    // FTP server that answers on the control connection first (vsftpd
    // answers TYPE before it accepts the data connection) would otherwise
    // wait for libcurl's next timer, 200 ms later.
    void adoptSocket(curl_socket_t socket);
    void forgetSocket(curl_socket_t socket);

private:
    struct Watch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
        bool wantsRead = false;
        bool wantsWrite = false;
    };

    void enableAsWanted(Watch &watch);

    static int onSocket(CURL *easy, curl_socket_t socket, int what, void *driver, void *socketData);
    static int onTimer(CURLM *multi, long timeoutMs, void *driver);

    void watch(curl_socket_t socket, int what);
    void unwatch(curl_socket_t socket);
    void work(curl_socket_t socket, int events);
    void runEveryTransfer(int &running);
    void wakeStrandedTransfers(int running);
    void nudge();
    void updateNudges();
    bool watchesForReading(curl_socket_t socket) const;
    void retire(std::unique_ptr<QSocketNotifier> &notifier);

    CURLM *m_multi = nullptr;
    QTimer m_timer;
    std::map<curl_socket_t, Watch> m_watches;
    // A notifier may be the one delivering the event during which libcurl
    // drops its socket; it is kept, disabled, until it is safe to delete.
    std::vector<std::unique_ptr<QSocketNotifier>> m_retired;
    // One notifier a socket of the transfers, enabled while libcurl does not
    // watch it for reading. A nudge disarms them all until libcurl has done
    // work for an event of its own, so unread bytes that libcurl leaves where
    // they are never turn into a busy loop.
    std::map<curl_socket_t, std::unique_ptr<QSocketNotifier>> m_nudges;
    bool m_nudgesArmed = true;
    std::function<void()> m_afterWork;
};

}  // namespace vorendel::upload
