#pragma once

// The inside of the transfer control, shared by its source files: the
// request flow (TransferControl.cpp), TLS and certificates
// (TransferTls.cpp), SSH host keys and logins (TransferSsh.cpp).

#include "upload/CertificatePins.h"
#include "upload/CurlEventDriver.h"
#include "upload/KnownHosts.h"
#include "upload/ServerUrl.h"
#include "upload/StallWatch.h"
#include "upload/TransferControl.h"
#include "upload/TransferOperation.h"
#include "upload/TransferStates.h"

#include <QFile>
#include <QHash>
#include <QTemporaryFile>
#include <QTimer>

#include <curl/curl.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace vorendel::upload {

class TrustQuestions;

struct TransferControl::Session {
    explicit Session(TransferControl &owner);
    ~Session();

    Status start(const ServerLogin &login, const TransferOperation &operation);
    void prepareCurl();

    size_t readLocalFile(char *buffer, size_t size);
    void afterCurlWork();
    void noteConnection();
    void armWatchdog();
    void checkForStall();
    void finish(CURLcode result);
    void emitQueued();
    Failure describe(CURLcode result) const;
    void configureCommon();
    std::optional<QByteArray> settleCertificate(const Server &server, bool isCd);
    Status configure(const Server &server, const TransferOperation &operation, const std::optional<QByteArray> &pin);
    void configureTransport(const Server &server, const std::optional<QByteArray> &pin);
    void setReplacementCommands(const QByteArrayList &commands);
    void configureSsh(bool isCd);
    QByteArray knownHostsOfServer();
    bool retriedWithAnotherKey(CURLcode result);
    bool startedCleanUp(CURLcode result);
    int checkHostKey(const curl_khkey *found, curl_khmatch match);
    bool trustUnknownHostKey(const HostKey &key);

    static int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *session);
    static curl_socket_t onOpenSocket(void *session, curlsocktype, curl_sockaddr *address);
    static int onCloseSocket(void *session, curl_socket_t socket);
    static size_t onRead(char *buffer, size_t size, size_t count, void *session);
    static int onProgress(void *session, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded);
    static size_t onWrite(char *data, size_t size, size_t count, void *session);
    static int onHostKey(CURL *, const curl_khkey *known, const curl_khkey *found, curl_khmatch match, void *session);

    TransferControl &owner;
    QString userName;
    QString password;
    std::chrono::seconds connectTimeout{30};
    std::chrono::seconds stallTimeout{30};
    Status lastOutcome;
    TrustQuestions *questions = nullptr;
    std::optional<CertificatePins> pins;
    // Trust given in this run that could not be written down: it holds
    // while the program runs.
    QHash<QByteArray, QByteArray> pinsNotKept;
    // The server whose certificate the person refused in this upload's CD:
    // the SEND after it is refused as well, without a second box.
    QByteArray declinedServer;

    std::unique_ptr<CurlEventDriver> driver;
    CURL *easy = nullptr;
    std::set<curl_socket_t> openSockets;
    bool executing = false;

    TransferStates states;
    QString selectedDirectory;  // what the last CD selected; empty: the login directory

    // The running request.
    Server server;
    bool isSftp = false;
    bool isSend = false;
    QString sentName;  // the page a SEND replaces
    QString requestedDirectory;
    QFile localFile;
    qint64 bytesRead = 0;
    QByteArray lastReply;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist *afterTransfer = nullptr;  // the rename of a SEND

    // SSH: the key files a login without a password tries, one per
    // connection, and the one being tried; why a host key was refused;
    // how far the transfer had come when libcurl last reported.
    std::vector<std::filesystem::path> keyFiles;
    size_t keyAttempt = 0;
    std::optional<Failure> hostKeyFailure;
    QTemporaryFile serverKnownHosts;
    QByteArrayList revokedKeys;
    // A failed SEND removes its temporary file in a quiet request of its
    // own; the SEND's failure is what it reports.
    struct FailedSend {
        CURLcode result;
        Failure failure;
    };
    std::optional<FailedSend> cleaningUp;
    curl_slist *cleanUpCommands = nullptr;
    curl_off_t movedBytes = 0;
    bool fileComplete = false;

    // Our own guard against a server that falls silent: libcurl 7.88's
    // time-outs are only looked at when something wakes it, and in several
    // phases (a CWD or STOR left unanswered, among others) nothing does.
    // The timer ends such a request itself; inside libcurl's blocking waits
    // (the reply after an upload, the QUIT), where no timer can run, the
    // progress callback does.
    StallWatch watch;
    QTimer watchdog;
    std::optional<StallWatch::Limit> gaveUp;  // the limit that ended the request
    std::optional<StallWatch::Clock::time_point> quitSent;
};

}  // namespace vorendel::upload
