#include "upload/TransferControl.h"

#include "upload/CertificatePins.h"
#include "upload/CertificateProbe.h"
#include "upload/CurlEventDriver.h"
#include "upload/PageReplacement.h"
#include "upload/ServerUrl.h"
#include "upload/StallWatch.h"
#include "upload/TransferOperation.h"
#include "upload/TransferStates.h"
#include "upload/TrustQuestions.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

namespace vorendel::upload {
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
// and libcurl waits for it with the window thread blocked: a server that
// never answers must not freeze the program for the stall time-out.
constexpr auto QuitAnswerWait = std::chrono::seconds(1);

// The system's certificate store as OpenSSL finds it by hash.
constexpr const char *SystemCertificateFolder = "/etc/ssl/certs";

bool isTls(const Server &server)
{
    return server.transport == Transport::FtpExplicitTls || server.transport == Transport::FtpImplicitTls;
}

Failure timeOut(StallWatch::Limit limit, std::chrono::seconds length)
{
    const QString text = limit == StallWatch::Limit::Connect ? QStringLiteral("サーバーに %1 秒接続できません")
                                                             : QStringLiteral("サーバーが %1 秒応答しません");
    return {text.arg(length.count()), CURLE_OPERATION_TIMEDOUT};
}

}  // namespace

struct TransferControl::Session {
    explicit Session(TransferControl &owner);
    ~Session();

    Status start(const QString &url, const QString &operationText);
    void prepareCurl();
    void wait();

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

    static int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *session);
    static curl_socket_t onOpenSocket(void *session, curlsocktype, curl_sockaddr *address);
    static int onCloseSocket(void *session, curl_socket_t socket);
    static size_t onRead(char *buffer, size_t size, size_t count, void *session);
    static int onProgress(void *session, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    TransferControl &owner;
    QString url;
    QString userName;
    QString password;
    std::chrono::seconds connectTimeout{30};
    std::chrono::seconds stallTimeout{30};
    Status lastOutcome;
    TrustQuestions *questions = nullptr;
    std::optional<CertificatePins> pins;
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
    bool isSend = false;
    QString requestedDirectory;
    QFile localFile;
    qint64 bytesRead = 0;
    QByteArray lastReply;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist *afterTransfer = nullptr;  // the rename of a SEND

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
}

// libcurl and its TLS library are set up by the first request, not with
// the window that owns the control: most runs never upload.
void TransferControl::Session::prepareCurl()
{
    if (easy)
        return;
    initialiseCurlOnce();
    driver = std::make_unique<CurlEventDriver>([this] { afterCurlWork(); });
    easy = curl_easy_init();
    configureCommon();
}

void TransferControl::Session::setReplacementCommands(const QByteArrayList &commands)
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
}

// A connection kept from an earlier request is only reused by libcurl when
// it was made with the same security, so switching URLs is safe.
void TransferControl::Session::configureTransport(const Server &server, const std::optional<QByteArray> &pin)
{
    const bool tls = isTls(server);
    // ftpes:// demands TLS on the control and the data connection before the
    // login, and ends the request when the server will not: never clear text.
    curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(tls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    // Certificates are checked against the system's store and the host name
    // (libcurl's defaults). VORENDEL_EXTRA_CA names one more authority's
    // certificate file (PEM) to trust beside the store, e.g. a test's own;
    // it is read from the environment, which does not change during a run.
    const QByteArray extraAuthority = qgetenv("VORENDEL_EXTRA_CA");
    if (tls && !extraAuthority.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, extraAuthority.constData());
        curl_easy_setopt(easy, CURLOPT_CAPATH, SystemCertificateFolder);
    }
    // A certificate the person trusted is identified by its public key
    // alone: it did not verify against any authority, and often names
    // another host (a hosting company's shared certificate), so neither the
    // chain nor the name is checked, only that the key is the trusted one.
    // Another key ends the request before the login (code 90).
    curl_easy_setopt(easy, CURLOPT_PINNEDPUBLICKEY, pin ? pin->constData() : nullptr);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, pin ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, pin ? 0L : 2L);
}

// Before a new TLS connection of a server without a pin, the certificate is
// looked at on a connection of its own that ends after the handshake, so a
// certificate that does not verify is asked about before any password could
// be sent. The probe blocks the caller for at most the connect time-out.
std::optional<QByteArray> TransferControl::Session::settleCertificate(const Server &server, bool isCd)
{
    if (isCd)
        declinedServer.clear();
    if (!isTls(server) || !pins)
        return std::nullopt;
    if (auto pin = pins->pinFor(server.url))
        return pin;
    if (!questions || states.connectionOpen() || declinedServer == server.url)
        return std::nullopt;
    const auto seen = ProbeCertificate(server, qgetenv("VORENDEL_EXTRA_CA"), connectTimeout);
    if (!seen || seen->verified || seen->pin.isEmpty())
        return std::nullopt;
    const QString name = QString::fromUtf8(server.url.mid(server.url.indexOf("://") + 3));
    if (!questions->trustCertificate({name, seen->reason, seen->fingerprint})) {
        // Left to the real request, which refuses the certificate before the login.
        declinedServer = server.url;
        return std::nullopt;
    }
    // Should the pin not be written, it still holds for this upload.
    static_cast<void>(pins->trust(server.url, seen->pin));
    return seen->pin;
}

Status TransferControl::Session::configure(const Server &server, const TransferOperation &operation,
                                           const std::optional<QByteArray> &pin)
{
    configureTransport(server, pin);
    if (const auto *send = std::get_if<SendFile>(&operation)) {
        localFile.setFileName(send->localPath);
        if (!localFile.open(QIODevice::ReadOnly))
            return Status::failure(PathReason(send->localPath.toStdString(), localFile.errorString()),
                                   CURLE_FILE_COULDNT_READ_FILE);
        isSend = true;
        // Stored under a temporary name, renamed over the page once complete.
        curl_easy_setopt(easy, CURLOPT_URL,
                         resourceUrl(server, selectedDirectory, TemporaryPageName(send->remoteName)).constData());
        setReplacementCommands(PageReplacementCommands(server, selectedDirectory, send->remoteName));
        curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(localFile.size()));
        // The upload ends the session: the next one starts with its own CD.
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    } else {
        isSend = false;
        requestedDirectory = std::get<ChangeDirectory>(operation).directory;
        curl_easy_setopt(easy, CURLOPT_URL, resourceUrl(server, requestedDirectory, QString()).constData());
        setReplacementCommands({});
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
    return Status::success();
}

Status TransferControl::Session::start(const QString &serverText, const QString &operationText)
{
    if (executing)
        return Status::failure(QStringLiteral("The previous request is still running"), RequestStillRunning);
    const auto operation = parseOperation(operationText);
    if (!operation)
        return Status::failure(QStringLiteral("Unknown request \"%1\"").arg(operationText), UnknownOperation);
    const Result<Server> server = parseServer(serverText);
    if (!server)
        return server;
    // SSH needs its own host-key check and key login, which are not there
    // yet; an upload that skipped them would be an unchecked one.
    if (server.value().transport == Transport::Sftp)
        return Status::failure(QStringLiteral("SFTP uploads are not available yet"), CURLE_UNSUPPORTED_PROTOCOL);
    prepareCurl();
    driver->releaseRetiredNotifiers();
    localFile.close();
    const std::optional<QByteArray> pin =
        settleCertificate(server.value(), std::holds_alternative<ChangeDirectory>(*operation));
    if (Status configured = configure(server.value(), *operation, pin); !configured)
        return configured;

    lastOutcome = Status::success();
    lastReply.clear();
    errorText[0] = '\0';
    bytesRead = 0;
    gaveUp.reset();
    quitSent.reset();
    watch.start(StallWatch::Clock::now(), connectTimeout, stallTimeout, states.connectionOpen());
    states.beginRequest(isSend);
    executing = true;
    armWatchdog();
    const CURLMcode added = curl_multi_add_handle(driver->multi(), easy);
    if (added != CURLM_OK) {
        executing = false;
        watchdog.stop();
        localFile.close();
        return Status::failure(QString::fromUtf8(curl_multi_strerror(added)), CURLE_FAILED_INIT);
    }
    return Status::success();
}

void TransferControl::Session::wait()
{
    while (executing) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        driver->releaseRetiredNotifiers();
    }
}

void TransferControl::Session::emitQueued()
{
    // One at a time from the front: a handler that processes events may let
    // further states join the queue, and they keep their order.
    while (const auto state = states.next())
        emit owner.StateChanged(*state);
}

size_t TransferControl::Session::readLocalFile(char *buffer, size_t size)
{
    const qint64 count = localFile.read(buffer, static_cast<qint64>(size));
    if (count < 0)
        return CURL_READFUNC_ABORT;
    bytesRead += count;
    if (count == 0 || bytesRead >= localFile.size())
        states.fileSent();
    return static_cast<size_t>(count);
}

void TransferControl::Session::afterCurlWork()
{
    noteConnection();
    emitQueued();
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(driver->multi(), &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            finish(message->data.result);
    }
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
    if (!isSend)
        selectedDirectory = result == CURLE_OK ? requestedDirectory : QString();
    if (result != CURLE_OK)
        lastOutcome = gaveUp ? timeOut(*gaveUp, watch.length(*gaveUp)) : describe(result);
    executing = false;
    states.requestEnded(result == CURLE_OK);
    emitQueued();
}

Failure TransferControl::Session::describe(CURLcode result) const
{
    const int number = static_cast<int>(result);
    if (result == CURLE_OPERATION_TIMEDOUT) {
        // One of libcurl's own time-outs came first: say how long the server
        // has actually been silent.
        const auto silence = std::chrono::duration<double>(watch.silence(StallWatch::Clock::now()));
        const auto seconds = std::max<long long>(1, std::llround(silence.count()));
        return timeOut(watch.running(), std::chrono::seconds(seconds));
    }
    // The server's own refusal says most; libcurl's words otherwise.
    if (isRefusal(lastReply))
        return {QString::fromUtf8(lastReply), number};
    return {errorText[0] != '\0' ? QString::fromLocal8Bit(errorText) : QString::fromUtf8(curl_easy_strerror(result)),
            number};
}

int TransferControl::Session::onDebug(CURL *, curl_infotype type, char *data, size_t size, void *session)
{
    auto *self = static_cast<Session *>(session);
    if (isTraffic(type))
        self->watch.activity(StallWatch::Clock::now());
    if (type == CURLINFO_HEADER_IN) {
        self->lastReply = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
        self->states.replyArrived();
    } else if (type == CURLINFO_HEADER_OUT) {
        const QByteArray command = commandWord(data, size);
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
        self->states.socketOpened(socket);
    }
    return socket >= 0 ? socket : CURL_SOCKET_BAD;
}

int TransferControl::Session::onCloseSocket(void *session, curl_socket_t socket)
{
    auto *self = static_cast<Session *>(session);
    self->openSockets.erase(socket);
    self->states.socketClosed(socket);
    return ::close(socket);
}

size_t TransferControl::Session::onRead(char *buffer, size_t size, size_t count, void *session)
{
    return static_cast<Session *>(session)->readLocalFile(buffer, size * count);
}

// Also called from inside libcurl's blocking waits (the reply after an
// upload, the QUIT), where it is the only way to end them.
int TransferControl::Session::onProgress(void *session, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *self = static_cast<Session *>(session);
    if (self->quitSent && StallWatch::Clock::now() - *self->quitSent >= QuitAnswerWait)
        return 1;  // the request's own outcome stands
    if (!self->gaveUp) {
        self->noteConnection();
        self->gaveUp = self->watch.exceeded(StallWatch::Clock::now());
    }
    return self->gaveUp ? 1 : 0;
}

TransferControl::TransferControl(QObject *parent) : FtpClient(parent), m_session(std::make_unique<Session>(*this)) {}

TransferControl::~TransferControl() = default;

void TransferControl::setURL(const QString &url) { m_session->url = url; }
QString TransferControl::URL() const { return m_session->url; }
void TransferControl::setUserName(const QString &name) { m_session->userName = name; }
QString TransferControl::UserName() const { return m_session->userName; }
void TransferControl::setPassword(const QString &password) { m_session->password = password; }

Status TransferControl::Execute(const QString &url, const QString &operation)
{
    return m_session->start(url, operation);
}

bool TransferControl::StillExecuting() const { return m_session->executing; }
void TransferControl::waitWhileExecuting() { m_session->wait(); }
Status TransferControl::lastOutcome() const { return m_session->lastOutcome; }

void TransferControl::setTrust(TrustQuestions *questions, const std::filesystem::path &pinsFile)
{
    m_session->questions = questions;
    m_session->pins.emplace(pinsFile);
}

void TransferControl::setTimeouts(std::chrono::seconds connect, std::chrono::seconds stall)
{
    m_session->connectTimeout = connect;
    m_session->stallTimeout = stall;
}

}  // namespace vorendel::upload
