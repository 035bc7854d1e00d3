// Server URLs: what the parser accepts is an FTP server, and no reason it
// gives holds a password.
//
// The input is taken as typed text twice: read as UTF-8 and read as CP932
// (the way FTP.cfg holds it).
// - an accepted URL is "ftp://", "ftps://" or "sftp://" + host (+ ":" port):
//   libcurl reads it back with that scheme, a host, no user, no password,
//   no path beyond "/"; libcurl reads from it the host and port it reads
//   from what was typed ("ftp://" put before a bare host, "ftpes://" read as
//   the "ftp://" it is to libcurl); it holds no "%" (libcurl would
//   decode the host once more); and parsed again it names the same server
//   (when it is ASCII: libcurl lets any other byte through into a host);
// - a refused URL fails with libcurl's code 3;
// - a password typed into a URL shows in no reason of a refusal: the input
//   is also cut into pieces put around a password that no text of the
//   program holds, "user part:password@rest" with any "user part" and
//   "rest" (scheme, host, port, path, more "@" and ":") and any characters
//   on either side of the password's core.
#include "support/FuzzSupport.h"
#include "text/CodePage.h"
#include "upload/ServerUrl.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace vorendel;
using namespace vorendel::fuzz;

namespace {

struct UrlDeleter {
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};

// The core of the planted password: a text that no message, reason or
// part of a URL of the program holds, so finding it anywhere is a leak.
const QString PasswordCore = QStringLiteral("Hg7qPlanted");

bool partMissing(CURLU *url, CURLUPart part, CURLUcode missing)
{
    char *text = nullptr;
    const CURLUcode code = curl_url_get(url, part, &text, 0);
    curl_free(text);
    return code == missing;
}

QByteArray partOf(CURLU *url, CURLUPart part)
{
    char *text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK)
        return {};
    QByteArray value(text);
    curl_free(text);
    return value;
}

void requireServer(const QString &typed, const QByteArray &server)
{
    const QString detail = QStringLiteral("typed \"%1\", server \"%2\"").arg(shown(typed), shown(server));
    const bool knownScheme =
        server.startsWith("ftp://") || server.startsWith("ftps://") || server.startsWith("sftp://");
    require(knownScheme, "an accepted URL is an ftp://, ftps:// or sftp:// URL", [&] { return detail; });
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    require(curl_url_set(url.get(), CURLUPART_URL, server.constData(), 0) == CURLUE_OK, "libcurl reads an accepted URL",
            [&] { return detail; });
    const QByteArray scheme = partOf(url.get(), CURLUPART_SCHEME);
    require(scheme == "ftp" || scheme == "ftps" || scheme == "sftp", "an accepted URL's scheme is one libcurl carries",
            [&] { return detail; });
    require(!partOf(url.get(), CURLUPART_HOST).isEmpty(), "an accepted URL has a host", [&] { return detail; });
    require(partMissing(url.get(), CURLUPART_USER, CURLUE_NO_USER) &&
                partMissing(url.get(), CURLUPART_PASSWORD, CURLUE_NO_PASSWORD),
            "an accepted URL holds no user and no password", [&] { return detail; });
    require(partOf(url.get(), CURLUPART_PATH) == "/" && partMissing(url.get(), CURLUPART_QUERY, CURLUE_NO_QUERY) &&
                partMissing(url.get(), CURLUPART_FRAGMENT, CURLUE_NO_FRAGMENT),
            "an accepted URL names the server only", [&] { return detail; });
    // libcurl decodes the host of every URL it reads: a "%" left in the
    // server URL would turn it into another host once more.
    require(!server.contains('%'), "an accepted URL holds no percent sign", [&] { return detail; });
    const QString trimmed = typed.trimmed();
    QString withScheme = trimmed.contains(QStringLiteral("://")) ? trimmed : QStringLiteral("ftp://") + trimmed;
    // "ftpes" is FTP to libcurl, with TLS asked for by an option.
    if (withScheme.startsWith(QStringLiteral("ftpes://"), Qt::CaseInsensitive))
        withScheme = QStringLiteral("ftp") + withScheme.mid(5);
    std::unique_ptr<CURLU, UrlDeleter> typedUrl(curl_url());
    curl_url_set(typedUrl.get(), CURLUPART_URL, withScheme.toUtf8().constData(), 0);
    require(partOf(url.get(), CURLUPART_HOST) == partOf(typedUrl.get(), CURLUPART_HOST) &&
                partOf(url.get(), CURLUPART_PORT) == partOf(typedUrl.get(), CURLUPART_PORT),
            "an accepted URL names the host and port that libcurl reads from what was typed", [&] { return detail; });
    // Only a server of plain ASCII goes back in: libcurl lets other bytes
    // through into a host (no host anyone has), some of which are no UTF-8
    // and some blanks that the parser trims from what is typed.
    if (std::any_of(server.begin(), server.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return;
    const Result<upload::Server> parsedBack = upload::parseServer(QString::fromUtf8(server));
    const Result<QByteArray> again =
        parsedBack ? Result<QByteArray>(parsedBack.value().url) : Result<QByteArray>(parsedBack.failure());
    require(again.ok(), "an accepted URL is accepted again", [&] { return detail + described(again.failure()); });
    // The same, or as libcurl writes the same host ("0" is 0.0.0.0).
    std::unique_ptr<CURLU, UrlDeleter> parsedAgain(curl_url());
    curl_url_set(parsedAgain.get(), CURLUPART_URL, again.value().constData(), 0);
    require(partOf(parsedAgain.get(), CURLUPART_HOST) == partOf(url.get(), CURLUPART_HOST) &&
                partOf(parsedAgain.get(), CURLUPART_PORT) == partOf(url.get(), CURLUPART_PORT),
            "an accepted URL parsed again names the same server",
            [&] { return detail + QStringLiteral(", again \"%1\"").arg(shown(again.value())); });
}

void checkTyped(const QString &typed)
{
    const Result<upload::Server> server = upload::parseServer(typed);
    if (server.ok()) {
        requireServer(typed, server.value().url);
        return;
    }
    require(server.failure().transferCode == CURLE_URL_MALFORMAT, "a refused URL fails with libcurl's code 3",
            [&] { return shown(typed); });
}

QString pieceOf(const std::string &bytes)
{
    QString piece = QString::fromUtf8(bytesOf(bytes));
    piece.remove(PasswordCore);
    return piece;
}

void checkPlantedPassword(FuzzedDataProvider &input)
{
    const QString userPart = pieceOf(input.ConsumeRandomLengthString(64));
    QString before = pieceOf(input.ConsumeRandomLengthString(8));
    // The ":" before the password is never the one of a "scheme://".
    if (before.startsWith(QStringLiteral("//")))
        before.prepend(u'x');
    const QString after = pieceOf(input.ConsumeRandomLengthString(8));
    const QString rest = pieceOf(input.ConsumeRemainingBytesAsString());
    const QString typed = userPart + u':' + before + PasswordCore + after + u'@' + rest;
    const Result<upload::Server> server = upload::parseServer(typed);
    if (server.ok())
        return;
    require(!server.failure().peerText.contains(PasswordCore), "a password typed into a URL shows in no reason",
            [&] { return QStringLiteral("typed \"%1\": \"%2\"").arg(shown(typed), shown(server.failure().peerText)); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    checkTyped(QString::fromUtf8(bytes));
    checkTyped(text::decode(bytes));
    FuzzedDataProvider input(data, size);
    checkPlantedPassword(input);
    return 0;
}
