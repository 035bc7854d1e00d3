// An upload by sftp:// (CD, which lists the directory, then SEND: the page
// under a temporary name, the old page removed and the new one renamed over
// it) of a 10 KB and of a 1 MB page to a local sshd, through the transfer
// control and through libcurl called directly in this process doing the
// same on one connection (the host key checked against known_hosts, the
// password login, the same listing, upload and quote commands). Run in
// turn, repeated; the ratios of the medians are printed as figures.
#include "Figures.h"
#include "SamplePages.h"
#include "support/SshServer.h"
#include "support/TempFolder.h"
#include "upload/KnownHosts.h"
#include "upload/PageReplacement.h"
#include "upload/ServerUrl.h"
#include "support/RequestDriver.h"
#include "upload/TransferControl.h"

#include <QCoreApplication>

#include <curl/curl.h>

#include <cstdio>
#include <stdexcept>
#include <string>

using namespace vorendel;

namespace {

// The program points HOME at a temporary folder, starts the server, writes its host key to
// known_hosts and makes the folder www, before any upload runs. For each page size it builds a
// DirectCurl and lets measureInTurn time it against the one RequestDriver that serves both sizes.
// A failed step on either side throws, which ends the run before that size's figure is printed.
constexpr int Repetitions = 15;

// SEND starts only once CD has ended and its outcome is good. For the 10 KB page the second
// operation is SEND, the full path, then page-10240.html as the name on the server.
void uploadThroughTransferControl(tests::RequestDriver &control, const QString &page)
{
    for (const QString &operation :
         {QStringLiteral("CD www"), QStringLiteral("SEND ") + page + QLatin1Char(' ') + bench::SamplePages::fileName(page)}) {
        if (Status started = control.execute(control.URL(), operation); !started)
            throw std::runtime_error(started.failure().peerText.toStdString());
        control.waitForEnd();
        if (Status outcome = control.lastOutcome(); !outcome)
            throw std::runtime_error(outcome.failure().peerText.toStdString());
    }
}

// Returning 0 at the end of the file tells libcurl that the upload is complete; no size is given
// to it beforehand.
size_t readFile(char *buffer, size_t size, size_t count, void *file)
{
    return std::fread(buffer, size, count, static_cast<std::FILE *>(file));
}

// Reports every byte as taken, since any other count makes libcurl fail the transfer; without this
// callback the listing would go to standard output.
size_t discard(char *, size_t size, size_t count, void *) { return size * count; }

// Both a changed key and an unknown one are refused, so the upload works only if known_hosts
// already holds the server's key.
int acceptKnownKey(CURL *, const curl_khkey *, const curl_khkey *, curl_khmatch match, void *)
{
    return match == CURLKHMATCH_OK ? CURLKHSTAT_FINE : CURLKHSTAT_REJECT;
}

class DirectCurl {
public:
    // URLs and rename commands are prepared here, outside the timed part. curl_slist_append copies
    // each string, so the commands may go when the loop ends.
    DirectCurl(const tests::SshServer &server, const QString &page)
        : m_page(page), m_user(server.user().toUtf8()), m_password(server.password().toUtf8()),
          m_knownHosts(QByteArray::fromStdString(upload::knownHostsFile().string()))
    {
        const auto parsed = upload::parseServer(server.url());
        const QString name = bench::SamplePages::fileName(page);
        m_directory = upload::resourceUrl(parsed.value(), QStringLiteral("www"), QString());
        m_temporary = upload::resourceUrl(parsed.value(), QStringLiteral("www"), upload::temporaryPageName(name));
        for (const QByteArray &command : upload::pageReplacementCommands(parsed.value(), QStringLiteral("www"), name))
            m_rename = curl_slist_append(m_rename, command.constData());
    }
    ~DirectCurl() { curl_slist_free_all(m_rename); }

    void upload() const
    {
        CURL *easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_USERNAME, m_user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_password.constData());
        // Leaves out public keys, so that no time goes into trying them before the password.
        curl_easy_setopt(easy, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
        curl_easy_setopt(easy, CURLOPT_SSH_KNOWNHOSTS, m_knownHosts.constData());
        curl_easy_setopt(easy, CURLOPT_SSH_KEYFUNCTION, &acceptKnownKey);
        curl_easy_setopt(easy, CURLOPT_URL, m_directory.constData());
        curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
        // The login happens here; the handle keeps the connection open, and the upload below goes
        // over it without a second login.
        check(curl_easy_perform(easy));
        std::FILE *file = std::fopen(m_page.toLocal8Bit().constData(), "rb");
        curl_easy_setopt(easy, CURLOPT_URL, m_temporary.constData());
        curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 0L);
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &readFile);
        curl_easy_setopt(easy, CURLOPT_READDATA, file);
        // These commands run after the page is stored, so the old page stays in place until the
        // new one has arrived.
        curl_easy_setopt(easy, CURLOPT_POSTQUOTE, m_rename);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        const CURLcode result = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        std::fclose(file);
        // Checked last, because it may throw and the handle and the file must be released first.
        check(result);
    }

private:
    static void check(CURLcode result)
    {
        if (result != CURLE_OK)
            throw std::runtime_error(curl_easy_strerror(result));
    }

    QString m_page;
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_knownHosts;
    QByteArray m_directory;
    QByteArray m_temporary;
    // Owned by this object and used again by each upload; libcurl keeps only the pointer, so the
    // list must outlive the transfers.
    curl_slist *m_rename = nullptr;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    tests::TempFolder home;
    qputenv("HOME", QByteArray::fromStdString(home.path().string()));
    tests::SshServer server;
    // A host on a port other than 22 is written in known_hosts with brackets and the port.
    const QByteArray knownHost = "[127.0.0.1]:" + QByteArray::number(server.port()) + ' ' + server.hostKey() + '\n';
    std::filesystem::create_directory(home / ".ssh");
    tests::writeFileBytes(home / ".ssh/known_hosts", knownHost);
    std::filesystem::create_directory(server.home() / "www");
    std::filesystem::permissions(server.home() / "www", std::filesystem::perms::all);
    bench::SamplePages pages;

    tests::RequestDriver control;
    control.setURL(server.url());
    control.setUserName(server.user());
    control.setPassword(server.password());
    for (const std::int64_t size : {std::int64_t{10 * 1024}, std::int64_t{1024 * 1024}}) {
        const QString page = pages.path(size);
        const DirectCurl direct(server, page);
        const bench::Medians medians = bench::measureInTurn(
            Repetitions, bench::Clock::Wall, [&] { uploadThroughTransferControl(control, page); }, [&] { direct.upload(); });
        bench::printFigure("sftp:// upload of " + std::to_string(size / 1024) + " KB: transfer control / libcurl directly",
                           medians.work, medians.floor, "≤ 1.1×");
    }
    return 0;
}
