// The transfer control: the request flow over libcurl's multi interface,
// the states it shows, the watch over a silent server, and the clean-up
// after a failed page; TLS trust, host keys and SSH logins are parts of
// their own (CertificateTrust, HostKeyCheck, SshLogins).
#include "upload/TransferControl.h"

#include "text/TextFile.h"
#include "upload/CertificateTrust.h"
#include "upload/CurlEventDriver.h"
#include "upload/HostKeyCheck.h"
#include "upload/PageModes.h"
#include "upload/PageReplacement.h"
#include "upload/ServerUrl.h"
#include "upload/SshLogins.h"
#include "upload/StallWatch.h"
#include "upload/TransferStates.h"
#include "upload/TrustQuestions.h"

#include <QFile>
#include <QTimer>

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <set>

namespace vorendel::upload {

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
    Failure describedPlainly(CURLcode result) const;
    QString withoutPassword(QString text) const;
    void configureCommon();
    Status configure(const Server &server, const TransferOperation &operation, const std::optional<QByteArray> &pin);
    void setPostTransferCommands(const QByteArrayList &commands);
    void configureSsh(bool isCd);
    void configureSendStep();
    bool tookNextSendStep(CURLcode result);
    void noteSftpSize();
    void noteReply(const QByteArray &line);
    bool retriedWithAnotherKey(CURLcode result);
    bool startedCleanUp(CURLcode result);
    int checkHostKey(const curl_khkey *found, curl_khmatch match);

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
    CertificateTrust certificates;
    HostKeyCheck hostKeys;
    SshLogins logins;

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

    // An FTP SEND first asks the server about the page it replaces, on the
    // same connection and within the same states, so that the new page can
    // be given the old one's mode: the features (does it offer MLST?), then
    // the page's facts by MLST or its LIST line, then the page itself. An
    // SFTP SEND asks the server, once the page is renamed, for its size
    // (FTP's SIZE follows the rename among its commands).
    enum class SendStep { Features, Facts, Listing, Page, Size };
    SendStep sendStep = SendStep::Page;
    bool offeredMlst = false;
    bool pageListed = false;          // the server knows a page of that name
    std::optional<int> replacedMode;  // its permission bits
    QByteArray lastCommand;           // the word of the last FTP command sent
    QByteArray listing;               // a LIST of the page; SFTP: the listing of the last CD
    bool modeNotKept = false;         // the page landed with the server's mode for new files
    qint64 sentSize = 0;              // the bytes of the file a SEND stores
    std::optional<qint64> sizeOnServer;  // what FTP's SIZE or SFTP's stat told of the page once it landed
    QString requestedDirectory;
    QFile localFile;
    qint64 bytesRead = 0;
    QByteArray lastReply;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist *afterTransfer = nullptr;  // the rename of a SEND

    // A failed SEND removes its temporary file in a quiet request of its
    // own; the SEND's failure is what it reports.
    struct FailedSend {
        CURLcode result;
        Failure failure;
    };
    std::optional<FailedSend> cleaningUp;
    curl_slist *cleanUpCommands = nullptr;
    // SSH: how far the transfer had come when libcurl last reported.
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


namespace {

void initialiseCurlOnce()
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The command word of an FTP command line ("STOR name" -> "STOR"); the rest,
// which holds the password in "PASS", is never looked at.
QByteArray commandWord(const char *line, size_t size)
{
    const auto *end = std::find_if(line, line + size, [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
    return QByteArray(line, end - line);
}

bool isRefusal(const QByteArray &reply)
{
    return reply.startsWith('4') || reply.startsWith('5');
}

// Bytes that went over the control or the data connection, as opposed to
// libcurl's own notes.
bool isTraffic(curl_infotype type)
{
    return type == CURLINFO_HEADER_IN || type == CURLINFO_HEADER_OUT || type == CURLINFO_DATA_IN ||
           type == CURLINFO_DATA_OUT;
}

// How long the answer to a QUIT is waited for. The request is over by then,
// and libcurl waits for it with the thread blocked: a server that never
// answers must not hold the upload's end up for the stall time-out.
constexpr auto QuitAnswerWait = std::chrono::seconds(1);

// The failures by which an SFTP server answers a request it refuses, on a
// connection that stays open.
bool isSftpRefusal(CURLcode result)
{
    return result == CURLE_REMOTE_FILE_NOT_FOUND || result == CURLE_REMOTE_ACCESS_DENIED || result == CURLE_QUOTE_ERROR;
}

// How long the server was waited for, and in which phase.
Failure timeOut(StallWatch::Limit limit, std::chrono::seconds length)
{
    const Problem problem = limit == StallWatch::Limit::Connect ? Problem::ConnectTimedOut : Problem::ServerSilent;
    return Failure{problem, {}, 0, CURLE_OPERATION_TIMEDOUT, 0, {}, static_cast<int>(length.count())};
}

// The most of a listing kept: a directory of many thousand pages.
constexpr qsizetype MaxListing = 16 * 1024 * 1024;

// How long a closed connection waits for the server to end its side.
constexpr int PeerEndWaitMs = 1000;

// A socket closed while the server still sends is reset, and a reset makes
// the server's system drop what the server had not yet read: over TLS 1.3
// the server's last records (session tickets, its close_notify) cross our
// close, and vsftpd answers an upload cut that way with 426 and a short
// file. So our side is ended first and the server's end awaited: by then it
// has read everything, and a data connection's wait is the time it takes to
// read the rest of the file, which the 226 would wait for anyway.
void closeAfterPeer(curl_socket_t socket)
{
    ::shutdown(socket, SHUT_WR);
    char unread[4096];
    pollfd readable{socket, POLLIN, 0};
    while (::poll(&readable, 1, PeerEndWaitMs) > 0 && ::recv(socket, unread, sizeof unread, 0) > 0) {
    }
}

}  // namespace

TransferControl::Session::Session(TransferControl &owner)
    : owner(owner)
{
    watchdog.setSingleShot(true);
    watchdog.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watchdog, &QTimer::timeout, &owner, [this] { checkForStall(); });
}

TransferControl::Session::~Session()
{
    if (executing)
        curl_multi_remove_handle(driver->multi(), easy);
    // libcurl says QUIT on a connection it still keeps as it closes it, and
    // waits for the answer; on shut sockets the QUIT fails at once, so a
    // server that never answers cannot hold the program's end up.
    for (const curl_socket_t socket : openSockets)
        ::shutdown(socket, SHUT_RDWR);
    // Closing the cached connection calls back into this session, and
    // libcurl wants the multi handle gone before the easy one.
    driver.reset();
    curl_easy_cleanup(easy);
    curl_slist_free_all(afterTransfer);
    curl_slist_free_all(cleanUpCommands);
}

// libcurl's handles are made by the first request: most runs never upload.
void TransferControl::Session::prepareCurl()
{
    if (easy)
        return;
    initialiseCurlOnce();
    driver = std::make_unique<CurlEventDriver>([this] { afterCurlWork(); });
    easy = curl_easy_init();
    configureCommon();
}

void TransferControl::Session::setPostTransferCommands(const QByteArrayList &commands)
{
    curl_easy_setopt(easy, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(afterTransfer);
    afterTransfer = nullptr;
    for (const QByteArray &command : commands)
        afterTransfer = curl_slist_append(afterTransfer, command.constData());
    curl_easy_setopt(easy, CURLOPT_POSTQUOTE, afterTransfer);
}

void TransferControl::Session::configureCommon()
{
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp,ftps,sftp");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    // One CWD with the directory as given, as a person means "CD dir".
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    // Dot segments are the person's, not ours to resolve: "../www" is meant
    // as "CWD ../www", which libcurl would otherwise shorten to "CWD www".
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    // The data connection goes to the host of the control connection: the
    // address in a PASV reply (a private one behind NAT, or another host's)
    // is never connected to.
    curl_easy_setopt(easy, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    // The FTP dialogue reaches us only through the debug callback.
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &Session::onDebug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Session::onOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Session::onCloseSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Session::onRead);
    curl_easy_setopt(easy, CURLOPT_READDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Session::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // An SFTP CD reads the directory's listing, which is not kept.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Session::onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_SSH_KEYFUNCTION, &Session::onHostKey);
    curl_easy_setopt(easy, CURLOPT_SSH_KEYDATA, this);
}

// A SEND whose transfer failed after the temporary file was opened on the
// server leaves part of a page under the hidden name; it is removed on a
// connection of its own (the SEND's is closed), with no states shown, where
// the server still answers: not after a time-out. A file whose rename was
// refused goes as well by FTP, where the earlier page is still there; by
// SFTP, which removed the page first, it may be all that is left of it.
bool TransferControl::Session::startedCleanUp(CURLcode result)
{
    const bool renameRefused = result == CURLE_QUOTE_ERROR;
    if (!isSend || cleaningUp || result == CURLE_OK || (renameRefused && isSftp) || gaveUp || hostKeys.refusal() ||
        bytesRead == 0)
        return false;
    cleaningUp = FailedSend{result, describe(result)};
    curl_multi_remove_handle(driver->multi(), easy);
    states.setMuted(true);
    const QByteArray removal = pageRemovalCommand(server, selectedDirectory, temporaryPageName(sentName));
    curl_slist_free_all(cleanUpCommands);
    cleanUpCommands = nullptr;
    // FTP: the DELE follows the change into the directory (libcurl's
    // commands before a transfer come before its CWD). SFTP names the file
    // by its whole path.
    if (isSftp) {
        cleanUpCommands = curl_slist_append(nullptr, removal.constData());
        curl_easy_setopt(easy, CURLOPT_QUOTE, cleanUpCommands);
        setPostTransferCommands({});
    } else {
        curl_easy_setopt(easy, CURLOPT_QUOTE, nullptr);
        setPostTransferCommands({removal});
    }
    curl_easy_setopt(easy, CURLOPT_URL, resourceUrl(server, selectedDirectory, QString()).constData());
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    watch.start(StallWatch::Clock::now(), connectTimeout, stallTimeout, states.connectionOpen());
    if (curl_multi_add_handle(driver->multi(), easy) == CURLM_OK)
        return true;
    cleaningUp.reset();
    states.setMuted(false);
    return false;
}

// SSH: the host key is checked against the person's known_hosts, and the
// login uses the password when there is one, otherwise the SSH agent and
// the person's key files (SshLogins). A change of directory lists the
// directory: selecting it alone would not find out that it is missing, as
// SFTP has no current directory and libcurl does not look.
void TransferControl::Session::configureSsh(bool isCd)
{
    curl_easy_setopt(easy, CURLOPT_QUOTE, nullptr);
    // Listings in the long form: an SFTP CD's tells the modes of the pages.
    curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 0L);
    if (!isSftp)
        return;
    curl_easy_setopt(easy, CURLOPT_SSH_KNOWNHOSTS, hostKeys.knownHostsFor(server).constData());
    if (isCd)
        curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
    // The host-key question may keep the connection waiting inside libcurl's
    // connect phase; the watchdog bounds the connecting and the silences.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 0L);
    logins.configure(easy);
}

// A login by key that the server refused is tried once more on a new
// connection with the next key file, in the same request: the person sees
// one login, whose states go on from where the first connection left them.
// Each further key costs a connection and an SSH handshake.
bool TransferControl::Session::retriedWithAnotherKey(CURLcode result)
{
    if (result != CURLE_LOGIN_DENIED || !isSftp || gaveUp || cleaningUp || states.connectionOpen() ||
        !logins.tryNextKey())
        return false;
    curl_multi_remove_handle(driver->multi(), easy);
    configureSsh(!isSend);
    states.retryLogin();
    watch.start(StallWatch::Clock::now(), connectTimeout, stallTimeout, false);
    return curl_multi_add_handle(driver->multi(), easy) == CURLM_OK;
}

// The server's host key is its greeting: the connection is made, and once
// the key is accepted the login starts. The person's time to answer a
// question about it is no silence of the server's.
int TransferControl::Session::checkHostKey(const curl_khkey *found, curl_khmatch match)
{
    watch.activity(StallWatch::Clock::now());
    states.replyArrived();
    const int verdict = hostKeys.check(server, found, match, !cleaningUp);
    watch.activity(StallWatch::Clock::now());
    if (verdict == CURLKHSTAT_FINE)
        states.requestStarted();
    return verdict;
}

int TransferControl::Session::onHostKey(CURL *, const curl_khkey *, const curl_khkey *found, curl_khmatch match,
                                        void *session)
{
    return static_cast<Session *>(session)->checkHostKey(found, match);
}

Status TransferControl::Session::configure(const Server &server, const TransferOperation &operation,
                                           const std::optional<QByteArray> &pin)
{
    configureTls(easy, server, pin);
    if (const auto *send = std::get_if<SendFile>(&operation)) {
        const std::filesystem::path localPath = send->localPath.toStdString();
        // A FIFO in a page's place would hold the worker in its open, and
        // an upload never ends that sends what a device gives.
        Result<text::OpenFile> opened = text::openRegularFile(localPath, O_RDONLY);
        if (!opened && opened.problem() == Problem::NotARegularFile) {
            Failure failure = opened.failure();
            failure.transferCode = CURLE_FILE_COULDNT_READ_FILE;
            return failure;
        }
        if (!opened)
            return transferFailure(CURLE_FILE_COULDNT_READ_FILE, qt_error_string(opened.failure().systemError),
                                   localPath);
        const int fd = std::move(opened).value().release();
        if (!localFile.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return transferFailure(CURLE_FILE_COULDNT_READ_FILE, localFile.errorString(), localPath);
        }
        isSend = true;
        sentName = send->remoteName;
        sentSize = localFile.size();
        sizeOnServer.reset();
        offeredMlst = false;
        modeNotKept = false;
        if (server.transport == Transport::Sftp) {
            // A file in a folder of the directory (a picture in its month
            // folder) is looked for in that folder's listing first.
            const ListedPage listed = listedPage(listing, sentName);
            pageListed = listed.listed;
            replacedMode = listed.mode;
            sendStep = sentName.contains(QLatin1Char('/')) ? SendStep::Listing : SendStep::Page;
        } else {
            pageListed = false;
            replacedMode.reset();
            sendStep = SendStep::Features;
        }
    } else {
        isSend = false;
        requestedDirectory = std::get<ChangeDirectory>(operation).directory;
        listing.clear();
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
        curl_easy_setopt(easy, CURLOPT_URL, resourceUrl(server, requestedDirectory, QString()).constData());
        setPostTransferCommands({});
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 0L);
    }
    // NULL lets libcurl log in anonymously when no user name is set.
    const QByteArray user = userName.toUtf8();
    const QByteArray secret = password.toUtf8();
    curl_easy_setopt(easy, CURLOPT_USERNAME, userName.isEmpty() ? nullptr : user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, userName.isEmpty() ? nullptr : secret.constData());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout.count()));
    // Also bounds libcurl's blocking waits, where it ends them by itself.
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(stallTimeout.count()));
    configureSsh(!isSend);
    if (isSend)
        configureSendStep();
    return Status::success();
}

// The steps of a SEND: the questions about the page replaced are requests
// for the directory with their commands after it (so they follow the CWD
// on a new connection) and keep the connection; the page is stored under
// its temporary name, given the old page's mode and renamed over it, and
// the connection closed.
void TransferControl::Session::configureSendStep()
{
    const QByteArray directoryUrl = resourceUrl(server, selectedDirectory, QString());
    const QByteArray name = sentName.toUtf8();
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
    lastReply.clear();
    errorText[0] = '\0';
    switch (sendStep) {
    case SendStep::Features:
    case SendStep::Facts:
        curl_easy_setopt(easy, CURLOPT_URL, directoryUrl.constData());
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 0L);
        // "*": a refusal is an answer here, not a failure.
        setPostTransferCommands(sendStep == SendStep::Features
                                    ? QByteArrayList{"*FEAT"}
                                    : QByteArrayList{"*OPTS MLST UNIX.mode;", "*MLST " + name});
        return;
    case SendStep::Listing:
        listing.clear();
        if (isSftp) {
            // The listing of the file's folder; a folder still missing is refused, and the file is new.
            const QString folder = sentName.left(sentName.lastIndexOf(QLatin1Char('/')) + 1);
            curl_easy_setopt(easy, CURLOPT_URL, resourceUrl(server, selectedDirectory, folder).constData());
            curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
            curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
            curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 0L);
            curl_easy_setopt(easy, CURLOPT_FTP_CREATE_MISSING_DIRS, 0L);
            setPostTransferCommands({});
            return;
        }
        curl_easy_setopt(easy, CURLOPT_URL, directoryUrl.constData());
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 0L);
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, ("LIST " + name).constData());
        setPostTransferCommands({});
        return;
    case SendStep::Page:
        if (pageListed && !replacedMode)
            modeNotKept = true;
        // Stored under a temporary name, renamed over the page once complete.
        curl_easy_setopt(easy, CURLOPT_URL,
                         resourceUrl(server, selectedDirectory, temporaryPageName(sentName)).constData());
        {
            // Once renamed, the page's size on the server (binary mode, as
            // the upload left it) is checked against what was sent. A server
            // without SIZE leaves it unchecked.
            QByteArrayList after = pageReplacementCommands(server, selectedDirectory, sentName, replacedMode);
            if (!isSftp)
                after.append("*SIZE " + remoteFileName(sentName).toUtf8());
            setPostTransferCommands(after);
        }
        // A picture's month folder is made on the server when missing (MKD, SFTP mkdir).
        curl_easy_setopt(easy, CURLOPT_FTP_CREATE_MISSING_DIRS,
                         sentName.contains(QLatin1Char('/')) ? static_cast<long>(CURLFTP_CREATE_DIR_RETRY) : 0L);
        curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(localFile.size()));
        // The upload ends the session: the next one starts with its own CD.
        // SFTP keeps it for the question about the size.
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, isSftp ? 0L : 1L);
        return;
    case SendStep::Size:
        // A request without a body for the page: libcurl stats the file and
        // tells its size as the length of the download.
        curl_easy_setopt(easy, CURLOPT_URL, resourceUrl(server, selectedDirectory, sentName).constData());
        setPostTransferCommands({});
        curl_easy_setopt(easy, CURLOPT_FTP_CREATE_MISSING_DIRS, 0L);
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        return;
    }
}

void TransferControl::Session::noteSftpSize()
{
    curl_off_t length = -1;
    // libcurl tells a file of no bytes as of unknown length, so an empty
    // page is not checked.
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
        sizeOnServer = static_cast<qint64>(length);
}

// After a question about the page replaced, the next step, on the same
// connection; a step that lost the connection (a refused login, a server
// gone) ends the SEND as the page's own transfer would have.
bool TransferControl::Session::tookNextSendStep(CURLcode result)
{
    if (!isSend || cleaningUp || gaveUp || hostKeys.refusal())
        return false;
    if (isSftp) {
        // The listing of a file's folder is followed by the file, whatever
        // it told; once the file landed, its size is asked on the same connection.
        if (!states.connectionOpen() || (sendStep == SendStep::Page && result != CURLE_OK) ||
            sendStep == SendStep::Size)
            return false;
    } else if (sendStep == SendStep::Page || sendStep == SendStep::Size) {
        return false;
    } else if (result != CURLE_OK && !states.connectionOpen()) {
        return false;
    }
    switch (sendStep) {
    case SendStep::Features:
        sendStep = offeredMlst ? SendStep::Facts : SendStep::Listing;
        break;
    case SendStep::Facts:
        sendStep = pageListed && !replacedMode ? SendStep::Listing : SendStep::Page;
        break;
    case SendStep::Listing: {
        // A server lists a file of another folder by its whole name or by its own.
        ListedPage listed = listedPage(listing, sentName);
        if (!listed.listed)
            listed = listedPage(listing, remoteFileName(sentName));
        pageListed = pageListed || listed.listed;
        replacedMode = listed.mode;
        sendStep = SendStep::Page;
        break;
    }
    case SendStep::Page:
        sendStep = SendStep::Size;
        break;
    case SendStep::Size:
        return false;
    }
    curl_multi_remove_handle(driver->multi(), easy);
    configureSendStep();
    watch.start(StallWatch::Clock::now(), connectTimeout, stallTimeout, states.connectionOpen());
    return curl_multi_add_handle(driver->multi(), easy) == CURLM_OK;
}

// What the server says of the page replaced, and whether it let its mode be set.
void TransferControl::Session::noteReply(const QByteArray &line)
{
    if (!isSend || isSftp)
        return;
    if (lastCommand == "FEAT" && offersMlst(line))
        offeredMlst = true;
    else if (lastCommand == "MLST" && line.startsWith("250"))
        pageListed = true;
    else if (lastCommand == "MLST" && mlstMode(line))
        replacedMode = mlstMode(line);
    else if (lastCommand == "SITE" && isRefusal(line))
        modeNotKept = true;
    else if (lastCommand == "SIZE" && line.startsWith("213 ")) {
        bool number = false;
        const qint64 size = line.mid(4).trimmed().toLongLong(&number);
        if (number)
            sizeOnServer = size;
    }
}

Status TransferControl::Session::start(const ServerLogin &login, const TransferOperation &operation)
{
    if (executing)
        return transferFailure(RequestStillRunning, {});
    const Result<Server> server = parseServer(login.url);
    if (!server)
        return server;
    userName = login.userName;
    password = login.password;
    prepareCurl();
    driver->releaseRetiredNotifiers();
    localFile.close();
    const bool newUpload = std::holds_alternative<ChangeDirectory>(operation);
    if (newUpload)
        hostKeys.beginUpload();
    const std::optional<QByteArray> pin =
        certificates.pinFor(server.value(), newUpload, states.connectionOpen(), connectTimeout);
    this->server = server.value();
    isSftp = server.value().transport == Transport::Sftp;
    if (isSftp)
        logins.beginRequest(!password.isEmpty());
    if (Status configured = configure(server.value(), operation, pin); !configured)
        return configured;

    lastOutcome = Status::success();
    lastReply.clear();
    errorText[0] = '\0';
    bytesRead = 0;
    gaveUp.reset();
    quitSent.reset();
    hostKeys.beginRequest();
    movedBytes = 0;
    fileComplete = false;
    watch.start(StallWatch::Clock::now(), connectTimeout, stallTimeout, states.connectionOpen());
    states.beginRequest(isSend);
    // SSH shows no commands: on an open connection the request is under way at once.
    if (isSftp && states.connectionOpen())
        states.requestStarted();
    executing = true;
    armWatchdog();
    const CURLMcode added = curl_multi_add_handle(driver->multi(), easy);
    if (added != CURLM_OK) {
        executing = false;
        watchdog.stop();
        localFile.close();
        return transferFailure(CURLE_FAILED_INIT, QString::fromUtf8(curl_multi_strerror(added)));
    }
    return Status::success();
}

void TransferControl::Session::emitQueued()
{
    // One at a time from the front: a handler that processes events may let
    // further states join the queue, and they keep their order.
    while (const auto state = states.next())
        emit owner.stateChanged(*state);
}

size_t TransferControl::Session::readLocalFile(char *buffer, size_t size)
{
    const qint64 count = localFile.read(buffer, static_cast<qint64>(size));
    if (count < 0)
        return CURL_READFUNC_ABORT;
    bytesRead += count;
    if (count == 0 || bytesRead >= localFile.size()) {
        fileComplete = true;
        states.fileSent();
    }
    return static_cast<size_t>(count);
}

void TransferControl::Session::afterCurlWork()
{
    noteConnection();
    // The end of the request first: a refused login tried again with
    // another key takes back the disconnection it has just queued.
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(driver->multi(), &left)) {
        if (message->msg != CURLMSG_DONE || message->easy_handle != easy)
            continue;
        const CURLcode result = message->data.result;
        if (cleaningUp)
            finish(cleaningUp->result);  // whatever the clean-up's outcome, the SEND's failure stands
        else if (isSend && sendStep == SendStep::Size) {
            // The page is in place: a server that does not tell its size leaves it unchecked.
            if (result == CURLE_OK)
                noteSftpSize();
            finish(CURLE_OK);
        } else if (!retriedWithAnotherKey(result) && !tookNextSendStep(result) && !startedCleanUp(result))
            finish(result);
    }
    emitQueued();
}

// libcurl tells when the TCP connection is made; right after the work that
// made it, "now" is when.
void TransferControl::Session::noteConnection()
{
    if (!executing || watch.connected())
        return;
    curl_off_t connectTime = 0;
    if (curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK && connectTime > 0)
        watch.connectionMade(StallWatch::Clock::now());
}

void TransferControl::Session::armWatchdog()
{
    const auto now = StallWatch::Clock::now();
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(watch.nextCheck(now) - now);
    watchdog.start(std::max(wait, std::chrono::milliseconds(0)));
}

// Runs from the event loop, outside libcurl, so the request can be ended
// here and now.
void TransferControl::Session::checkForStall()
{
    if (!executing)
        return;
    noteConnection();
    if (const auto limit = watch.exceeded(StallWatch::Clock::now())) {
        gaveUp = limit;
        finish(CURLE_OPERATION_TIMEDOUT);
        return;
    }
    armWatchdog();
}

void TransferControl::Session::finish(CURLcode result)
{
    watchdog.stop();
    curl_multi_remove_handle(driver->multi(), easy);
    localFile.close();
    if (!isSend) {
        selectedDirectory = result == CURLE_OK ? requestedDirectory : QString();
        if (result != CURLE_OK)
            listing.clear();
    }
    // A page that landed with another size than was sent is a failure of
    // that page: it ends with Error and goes into no record.
    const bool sizeDiffers = isSend && result == CURLE_OK && !cleaningUp && sizeOnServer && *sizeOnServer != sentSize;
    if (cleaningUp)
        lastOutcome = cleaningUp->failure;
    else if (result != CURLE_OK)
        lastOutcome = gaveUp ? timeOut(*gaveUp, watch.length(*gaveUp)) : describe(result);
    else if (sizeDiffers)
        lastOutcome = Failure{Problem::SizeOnServerDiffers, sentName.toStdString(), 0, SizeOnServerDiffersCode, 0, {}, 0};
    cleaningUp.reset();
    states.setMuted(false);
    if (isSftp && isSftpRefusal(result) && states.connectionOpen())
        states.answerArrived();
    executing = false;
    states.requestEnded(result == CURLE_OK && !sizeDiffers);
    emitQueued();
    if (isSend && result == CURLE_OK && modeNotKept)
        emit owner.pageModeNotKept();
    emit owner.requestEnded();
}

// No password ever leaves the control inside a peer's words, whoever
// repeats it: a server's reply to a wrong login, libcurl's own texts.
Failure TransferControl::Session::describe(CURLcode result) const
{
    Failure failure = describedPlainly(result);
    failure.peerText = withoutPassword(failure.peerText);
    return failure;
}

QString TransferControl::Session::withoutPassword(QString text) const
{
    if (!userName.isEmpty() && !password.isEmpty())
        text.replace(password, QStringLiteral("***"));
    return text;
}

Failure TransferControl::Session::describedPlainly(CURLcode result) const
{
    const int number = static_cast<int>(result);
    if (hostKeys.refusal())
        return *hostKeys.refusal();
    if (result == CURLE_OPERATION_TIMEDOUT) {
        // One of libcurl's own time-outs came first: say how long the server
        // has actually been silent.
        const auto silence = std::chrono::duration<double>(watch.silence(StallWatch::Clock::now()));
        const auto seconds = std::max<long long>(1, std::llround(silence.count()));
        return timeOut(watch.running(), std::chrono::seconds(seconds));
    }
    // The server's own refusal says most; libcurl's words otherwise.
    if (isRefusal(lastReply)) {
        Failure refusal = transferFailure(number, QString::fromUtf8(lastReply));
        refusal.serverCode = lastReply.left(3).toInt();
        return refusal;
    }
    return transferFailure(number, errorText[0] != '\0' ? QString::fromLocal8Bit(errorText)
                                                         : QString::fromUtf8(curl_easy_strerror(result)));
}

int TransferControl::Session::onDebug(CURL *, curl_infotype type, char *data, size_t size, void *session)
{
    auto *self = static_cast<Session *>(session);
    if (isTraffic(type))
        self->watch.activity(StallWatch::Clock::now());
    if (type == CURLINFO_HEADER_IN) {
        const QByteArray line(data, static_cast<qsizetype>(size));
        self->lastReply = line.trimmed();
        self->noteReply(line);
        self->states.replyArrived();
    } else if (type == CURLINFO_HEADER_OUT) {
        const QByteArray command = commandWord(data, size);
        self->lastCommand = command;
        if (command == "QUIT")
            self->quitSent = StallWatch::Clock::now();
        self->states.commandSent(command);
    }
    return 0;
}

curl_socket_t TransferControl::Session::onOpenSocket(void *session, curlsocktype, curl_sockaddr *address)
{
    auto *self = static_cast<Session *>(session);
    const int socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket >= 0) {
        self->openSockets.insert(socket);
        self->driver->adoptSocket(socket);
        self->states.socketOpened(socket);
    }
    return socket >= 0 ? socket : CURL_SOCKET_BAD;
}

int TransferControl::Session::onCloseSocket(void *session, curl_socket_t socket)
{
    auto *self = static_cast<Session *>(session);
    self->openSockets.erase(socket);
    // The driver is already gone when the cached connection closes at the end.
    if (self->driver)
        self->driver->forgetSocket(socket);
    self->states.socketClosed(socket);
    // A server that fell silent is not waited for once more.
    if (!self->gaveUp)
        closeAfterPeer(socket);
    return ::close(socket);
}

size_t TransferControl::Session::onRead(char *buffer, size_t size, size_t count, void *session)
{
    return static_cast<Session *>(session)->readLocalFile(buffer, size * count);
}

// Also called from inside libcurl's blocking waits (the reply after an
// upload, the QUIT), where it is the only way to end them.
int TransferControl::Session::onProgress(void *session, curl_off_t, curl_off_t downloaded, curl_off_t,
                                         curl_off_t uploaded)
{
    auto *self = static_cast<Session *>(session);
    // SSH shows libcurl's progress only: moving bytes are the server's signs
    // of life, and the whole file counted as sent its answer to the upload.
    if (self->isSftp && downloaded + uploaded != self->movedBytes) {
        self->movedBytes = downloaded + uploaded;
        self->watch.activity(StallWatch::Clock::now());
        if (self->isSend && self->fileComplete && uploaded >= self->localFile.size())
            self->states.answerArrived();
    }
    if (self->quitSent && StallWatch::Clock::now() - *self->quitSent >= QuitAnswerWait)
        return 1;  // the request's own outcome stands
    if (!self->gaveUp) {
        self->noteConnection();
        self->gaveUp = self->watch.exceeded(StallWatch::Clock::now());
    }
    return self->gaveUp ? 1 : 0;
}

size_t TransferControl::Session::onWrite(char *data, size_t size, size_t count, void *session)
{
    auto *self = static_cast<Session *>(session);
    self->watch.activity(StallWatch::Clock::now());
    // The listing of an SFTP CD, or an FTP SEND's LIST of the page; the
    // question about a page's size has no body to keep.
    if (self->isSend && self->sendStep == SendStep::Size)
        return size * count;
    if (self->listing.size() < MaxListing)
        self->listing.append(data,
                             static_cast<qsizetype>(std::min<size_t>(size * count, MaxListing - self->listing.size())));
    if (self->isSftp && !self->isSend)
        self->states.answerArrived();
    return size * count;
}

TransferControl::TransferControl(QObject *parent) : FtpClient(parent), m_session(std::make_unique<Session>(*this)) {}

TransferControl::~TransferControl() = default;

Status TransferControl::start(const ServerLogin &server, const TransferOperation &operation)
{
    return m_session->start(server, operation);
}

bool TransferControl::running() const { return m_session->executing; }
Status TransferControl::lastOutcome() const { return m_session->lastOutcome; }

void TransferControl::setTrust(TrustQuestions *questions, const std::filesystem::path &pinsFile)
{
    m_session->certificates.setTrust(questions, pinsFile);
    m_session->hostKeys.setQuestions(questions);
}

void TransferControl::setTimeouts(std::chrono::seconds connect, std::chrono::seconds stall)
{
    m_session->connectTimeout = connect;
    m_session->stallTimeout = stall;
}

}  // namespace vorendel::upload
