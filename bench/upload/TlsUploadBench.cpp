// An upload by ftpes:// (CD, then SEND: the page under a temporary name,
// then renamed over the old one) of a 10 KB and of a 1 MB page to a local
// vsftpd, through the transfer control and, as the floor, through libcurl
// called directly in this process doing the same: TLS demanded; FEAT, and
// the old page's LIST line (vsftpd offers no MLST) for the mode it keeps;
// the same STOR, SITE CHMOD, RNFR, RNTO and SIZE; the same way of closing
// a connection. The certificate comes from the test authority. Control and
// floor run in turn; the ratio is that of the medians.
//
// The floor drives libcurl's multi interface and wakes it when the control
// connection has something to read as well, as the transfer control does:
// libcurl 7.88 left to itself watches only the data connection while that
// one's TLS is set up, and vsftpd, which answers TYPE before it accepts the
// data connection, would make every upload wait for libcurl's next timer
// (200 ms). A second row shows that plain curl_easy_perform.
#include "Figures.h"
#include "SamplePages.h"
#include "support/RequestDriver.h"
#include "support/VsftpdServer.h"
#include "upload/PageModes.h"
#include "upload/PageReplacement.h"
#include "upload/ServerUrl.h"
#include "upload/TransferControl.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>

using namespace vorendel;

namespace {

struct Setting {
    tests::VsftpdServer server{tests::VsftpdServer::Tls::Explicit,
                                 tests::VsftpdServer::Certificate::FromTestAuthority};
    bench::SamplePages pages;
};
Setting *setting = nullptr;

bool uploadThroughControl(tests::RequestDriver &control, const QString &page)
{
    for (const QString &operation : {QStringLiteral("CD www"), QStringLiteral("SEND ") + page + QLatin1Char(' ') +
                                                                   bench::SamplePages::fileName(page)}) {
        if (!control.execute(control.URL(), operation))
            return false;
        control.waitForEnd();
        if (!control.lastOutcome())
            return false;
    }
    return true;
}

// The same upload by libcurl alone, on one connection: a request that logs
// in, changes to the directory and asks for the features; one for the old
// page's LIST line; one that stores the page under its temporary name,
// gives it the old page's mode, renames it and asks its size.
class DirectUpload {
public:
    explicit DirectUpload(const QString &page) : m_page(page), m_name(bench::SamplePages::fileName(page))
    {
        const auto server = upload::parseServer(setting->server.url());
        m_server = server.value();
        m_directoryUrl = upload::resourceUrl(m_server, QStringLiteral("www"), QString());
        m_url = upload::resourceUrl(m_server, QStringLiteral("www"), upload::temporaryPageName(m_name));
        m_ca = setting->server.caFile().toUtf8();
        m_user = setting->server.user().toUtf8();
        m_password = setting->server.password().toUtf8();
        m_features = curl_slist_append(nullptr, "*FEAT");
        m_listCommand = "LIST " + m_name.toUtf8();
    }
    ~DirectUpload()
    {
        curl_slist_free_all(m_features);
        curl_slist_free_all(m_rename);
    }

    // With the control connection woken on, or by curl_easy_perform.
    bool run(bool wakeOnControl)
    {
        std::FILE *file = std::fopen(m_page.toLocal8Bit().constData(), "rb");
        CURL *easy = curl_easy_init();
        configure(easy);
        // One connection for the three requests: the multi handle's, or the easy handle's own.
        CURLM *multi = wakeOnControl ? curl_multi_init() : nullptr;
        const auto perform = [&] { return multi ? performWakingOnControl(multi, easy) : curl_easy_perform(easy); };
        // The features.
        curl_easy_setopt(easy, CURLOPT_URL, m_directoryUrl.constData());
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTQUOTE, m_features);
        CURLcode result = perform();
        // The old page's line.
        m_listing.clear();
        curl_easy_setopt(easy, CURLOPT_POSTQUOTE, nullptr);
        curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, m_listCommand.constData());
        if (result == CURLE_OK)
            result = perform();
        // The page, given the old one's mode, renamed over it and its size asked.
        curl_slist_free_all(m_rename);
        m_rename = nullptr;
        QByteArrayList after = upload::pageReplacementCommands(m_server, QStringLiteral("www"), m_name,
                                                               upload::listedPage(m_listing, m_name).mode);
        after.append("*SIZE " + m_name.toUtf8());
        for (const QByteArray &command : after)
            m_rename = curl_slist_append(m_rename, command.constData());
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
        curl_easy_setopt(easy, CURLOPT_URL, m_url.constData());
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &readFile);
        curl_easy_setopt(easy, CURLOPT_READDATA, file);
        curl_easy_setopt(easy, CURLOPT_POSTQUOTE, m_rename);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        if (result == CURLE_OK)
            result = perform();
        curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        std::fclose(file);
        m_controlSocket = -1;
        return result == CURLE_OK;
    }

private:
    void configure(CURL *easy)
    {
        curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(easy, CURLOPT_CAINFO, m_ca.constData());
        curl_easy_setopt(easy, CURLOPT_USERNAME, m_user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_password.constData());
        curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keepListing);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &m_listing);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &openSocket);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &closeAfterPeer);
    }

    static size_t keepListing(char *bytes, size_t size, size_t count, void *listing)
    {
        static_cast<QByteArray *>(listing)->append(bytes, static_cast<qsizetype>(size * count));
        return size * count;
    }

    CURLcode performWakingOnControl(CURLM *multi, CURL *easy)
    {
        curl_multi_add_handle(multi, easy);
        int running = 1;
        while (running > 0) {
            curl_multi_perform(multi, &running);
            curl_waitfd control{m_controlSocket, CURL_WAIT_POLLIN, 0};
            if (running > 0)
                curl_multi_poll(multi, &control, m_controlSocket >= 0 ? 1 : 0, 1000, nullptr);
        }
        CURLcode result = CURLE_FAILED_INIT;
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE)
                result = message->data.result;
        curl_multi_remove_handle(multi, easy);
        return result;
    }

    static size_t readFile(char *buffer, size_t size, size_t count, void *file)
    {
        return std::fread(buffer, size, count, static_cast<std::FILE *>(file));
    }

    // The first socket of the request is the control connection.
    static curl_socket_t openSocket(void *self, curlsocktype, curl_sockaddr *address)
    {
        const int socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        auto *upload = static_cast<DirectUpload *>(self);
        if (upload->m_controlSocket < 0)
            upload->m_controlSocket = socket;
        return socket;
    }

    static int closeAfterPeer(void *, curl_socket_t socket)
    {
        ::shutdown(socket, SHUT_WR);
        char unread[4096];
        pollfd readable{socket, POLLIN, 0};
        while (::poll(&readable, 1, 1000) > 0 && ::recv(socket, unread, sizeof unread, 0) > 0) {
        }
        return ::close(socket);
    }

    QString m_page;
    QString m_name;
    upload::Server m_server;
    QByteArray m_directoryUrl;
    QByteArray m_url;
    QByteArray m_ca;
    QByteArray m_user;
    QByteArray m_password;
    curl_slist *m_features = nullptr;
    QByteArray m_listCommand;
    QByteArray m_listing;
    curl_slist *m_rename = nullptr;
    curl_socket_t m_controlSocket = -1;
};

void BM_FigureFtpesUpload(benchmark::State &state)
{
    const QString page = setting->pages.path(state.range(0));
    tests::RequestDriver control;
    control.setURL(setting->server.url());
    control.setUserName(setting->server.user());
    control.setPassword(setting->server.password());
    DirectUpload direct(page);
    bool failed = false;
    const auto throughControl = [&] { failed |= !uploadThroughControl(control, page); };
    const auto libcurlWoken = [&] { failed |= !direct.run(true); };
    const auto libcurlEasy = [&] { failed |= !direct.run(false); };
    const std::string size = state.range(0) >= 1024 * 1024 ? "1 MB" : "10 KB";
    for (auto _ : state) {
        const bench::Medians woken = bench::measureInTurn(15, bench::Clock::Wall, throughControl, libcurlWoken);
        bench::printFigure("ftpes:// upload of " + size + " / libcurl directly, woken on the control connection",
                           woken.work, woken.floor, "≤ 1.1×");
        const bench::Medians easy = bench::measureInTurn(7, bench::Clock::Wall, throughControl, libcurlEasy);
        bench::printFigure("ftpes:// upload of " + size + " / libcurl's curl_easy_perform", easy.work, easy.floor,
                           "(information)");
    }
    if (failed)
        state.SkipWithError("an upload failed");
}
BENCHMARK(BM_FigureFtpesUpload)->Arg(10 * 1024)->Arg(1024 * 1024)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setting local;
    qputenv("VORENDEL_EXTRA_CA", local.server.caFile().toUtf8());
    const auto www = local.server.root() / "www";
    QDir().mkpath(QString::fromStdString(www.string()));
    std::filesystem::permissions(www, std::filesystem::perms::all);
    setting = &local;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setting = nullptr;
    return 0;
}
