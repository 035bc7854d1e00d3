// Server URLs: what the parser accepts is an FTP server, and no reason it
// gives holds a password.
//
// The input is taken as typed text twice: read as UTF-8 and read as CP932
// (the way FTP.cfg holds it).
// - an accepted URL is "ftp://" + host (+ ":" port): libcurl reads it back
//   with the scheme ftp, a host, no user, no password, no path beyond "/";
//   libcurl reads from it the host and port it reads from what was typed
//   (with "ftp://" put before a bare host); it holds no "%" (libcurl would
//   decode the host once more); and parsed again it names the same server
//   (when it is ASCII: libcurl lets any other byte through into a host);
// - a refused URL fails with libcurl's code 3, and its reason does not
//   depend on the password typed: the same URL with another password of the
//   same shape gets the very same reason, so the reason cannot echo it.
#include "support/FuzzSupport.h"
#include "text/CodePage.h"
#include "upload/ServerUrl.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace vorendel;
using namespace vorendel::fuzzing;

namespace {

struct UrlDeleter {
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};

struct Span {
    qsizetype start;
    qsizetype length;
};

// Where a typed URL may hold a password, read as widely as a person may
// mean one: the user part runs from after "://" (or the start) to the
// last "@", and the password is what follows its first ":".
std::optional<Span> passwordIn(const QString &typed)
{
    const qsizetype scheme = typed.indexOf(QStringLiteral("://"));
    const qsizetype start = scheme < 0 ? 0 : scheme + 3;
    const qsizetype at = typed.lastIndexOf(u'@');
    if (at < start)
        return std::nullopt;
    const qsizetype colon = typed.indexOf(u':', start);
    if (colon < 0 || colon >= at - 1)
        return std::nullopt;
    return Span{colon + 1, at - colon - 1};
}

// Another character of the same kind, so the URL keeps its shape: a hex
// digit stays one, a letter a letter, a sign the same kind of sign.
QChar otherOfSameKind(QChar c)
{
    static const QString rings[] = {
        QStringLiteral("0123456789"),
        QStringLiteral("abcdef"),
        QStringLiteral("ABCDEF"),
        QStringLiteral("ghijklmnopqrstuvwxyz"),
        QStringLiteral("GHIJKLMNOPQRSTUVWXYZ"),
        QStringLiteral("!$&'()*+,;="),
        QStringLiteral("-._~"),
    };
    for (const QString &ring : rings)
        if (const qsizetype at = ring.indexOf(c); at >= 0)
            return ring.at((at + 1) % ring.size());
    return c;
}

std::optional<QString> withOtherPassword(const QString &typed)
{
    const std::optional<Span> password = passwordIn(typed);
    if (!password)
        return std::nullopt;
    QString other = typed;
    const qsizetype end = password->start + password->length;
    for (qsizetype i = password->start; i < end; ++i) {
        if (other.at(i) == u'%') {
            i += 2;  // a percent escape may stand for anything: it stays as typed
            continue;
        }
        other[i] = otherOfSameKind(other.at(i));
    }
    if (other == typed)
        return std::nullopt;
    return other;
}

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
    const bool knownScheme = server.startsWith("ftp://") || server.startsWith("ftps://") || server.startsWith("sftp://");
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
    require(again.ok(), "an accepted URL is accepted again", [&] { return detail + again.reason(); });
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
    require(server.failure().code == CURLE_URL_MALFORMAT && !server.reason().isEmpty(),
            "a refused URL fails with a reason and libcurl's code 3", [&] { return shown(typed); });
    const std::optional<QString> other = withOtherPassword(typed);
    if (!other)
        return;
    const Result<upload::Server> otherServer = upload::parseServer(*other);
    if (otherServer.ok())
        return;  // the other password changed the URL's shape after all
    // Another password may be refused for another reason (read as a port,
    // say); the address the reason shows back must be the same all the same.
    const auto shownAddress = [](const QString &reason) {
        const qsizetype open = reason.indexOf(QLatin1Char('"'));
        return reason.mid(open, reason.lastIndexOf(QStringLiteral("\" cannot be used")) - open);
    };
    require(shownAddress(otherServer.reason()) == shownAddress(server.reason()),
            "the reason for a refused URL does not show its password", [&] {
        return QStringLiteral("typed \"%1\": \"%2\"\nother \"%3\": \"%4\"")
            .arg(shown(typed), shown(server.reason()), shown(*other), shown(otherServer.reason()));
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    checkTyped(QString::fromUtf8(bytes));
    checkTyped(codepage::decode(bytes));
    return 0;
}
