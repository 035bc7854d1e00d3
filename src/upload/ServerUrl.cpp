#include "upload/ServerUrl.h"

#include <QByteArrayList>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace vorendel::upload {
namespace {

struct UrlHandleDeleter {
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

// The typed address with any password in it replaced by "***", read as
// widely as a person may mean one: the user part runs from after a leading
// "scheme://" (or from the start) to the last "@", and the password is what
// follows its first ":". A refused address is shown back, and a password
// never is.
QString withoutPassword(const QString &typed)
{
    const qsizetype at = typed.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return typed;
    static const QRegularExpression leadingScheme(QStringLiteral("^\\s*[A-Za-z][A-Za-z0-9+.-]*://"));
    const QRegularExpressionMatch scheme = leadingScheme.match(typed);
    const qsizetype start = scheme.hasMatch() && scheme.capturedEnd() <= at ? scheme.capturedEnd() : 0;
    const qsizetype colon = typed.indexOf(QLatin1Char(':'), start);
    if (colon < 0 || colon >= at - 1)
        return typed;
    return typed.left(colon + 1) + QStringLiteral("***") + typed.mid(at);
}

Failure rejected(const QString &typed, const QString &reason)
{
    return {QStringLiteral("The server address \"%1\" cannot be used: %2").arg(withoutPassword(typed), reason),
            CURLE_URL_MALFORMAT};
}

Result<QByteArray> part(CURLU *url, CURLUPart which, const QString &typed)
{
    char *text = nullptr;
    const CURLUcode code = curl_url_get(url, which, &text, 0);
    if (code != CURLUE_OK)
        return rejected(typed, QString::fromUtf8(curl_url_strerror(code)));
    QByteArray value(text);
    curl_free(text);
    return value;
}

// Whether libcurl reads the URL with exactly this host.
bool readsBackAs(const QByteArray &server, const QByteArray &host)
{
    UrlHandle url(curl_url());
    char *text = nullptr;
    if (!url || curl_url_set(url.get(), CURLUPART_URL, server.constData(), 0) != CURLUE_OK ||
        curl_url_get(url.get(), CURLUPART_HOST, &text, 0) != CURLUE_OK)
        return false;
    const bool same = host == text;
    curl_free(text);
    return same;
}

}  // namespace

Result<QByteArray> serverUrl(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return rejected(typed, QStringLiteral("no server is set"));
    // A person often types just the host; libcurl would guess HTTP for it.
    const QString withScheme = trimmed.contains(QLatin1String("://")) ? trimmed : QStringLiteral("ftp://") + trimmed;

    UrlHandle url(curl_url());
    if (!url)
        return rejected(typed, QStringLiteral("out of memory"));
    const CURLUcode code = curl_url_set(url.get(), CURLUPART_URL, withScheme.toUtf8().constData(), 0);
    if (code != CURLUE_OK)
        return rejected(typed, QString::fromUtf8(curl_url_strerror(code)));

    const Result<QByteArray> scheme = part(url.get(), CURLUPART_SCHEME, typed);
    if (!scheme)
        return scheme;
    if (scheme.value() != "ftp")
        return rejected(typed, QStringLiteral("only ftp:// is supported"));
    const Result<QByteArray> host = part(url.get(), CURLUPART_HOST, typed);
    if (!host)
        return host;
    if (host.value().isEmpty())
        return rejected(typed, QStringLiteral("no host name"));
    // libcurl gives the host percent-decoded and reads the server URL made
    // from it decoded once more: a "%" left in it ("%f%41" gives "%fA")
    // would name another host than the one typed. No host name holds one.
    if (host.value().contains('%'))
        return rejected(typed, QStringLiteral("a host name holds no \"%\""));

    QByteArray server = "ftp://" + host.value();
    char *port = nullptr;
    if (curl_url_get(url.get(), CURLUPART_PORT, &port, 0) == CURLUE_OK) {
        server += ':' + QByteArray(port);
        curl_free(port);
    }
    // The transfer reads the server URL once more: a host decoded into
    // bytes that a URL cannot carry ("%7F") or into another name ("%30",
    // which reads back as 0.0.0.0) is refused rather than contacted.
    if (!readsBackAs(server, host.value()))
        return rejected(typed, QStringLiteral("the host name cannot be written into a server address"));
    return server;
}

QByteArray resourceUrl(const QByteArray &server, const QString &directory, const QString &fileName)
{
    QString rest = directory;
    QByteArray path;
    // libcurl reads "%2F" at the start of the path as the server's root;
    // without it the directory is relative to the login directory.
    if (rest.startsWith(QLatin1Char('/'))) {
        path = "%2F";
        rest.remove(0, 1);
    }
    while (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    if (!rest.isEmpty()) {
        const QStringList segments = rest.split(QLatin1Char('/'));
        QByteArrayList encoded;
        for (const QString &segment : segments)
            encoded.append(QUrl::toPercentEncoding(segment));
        path += encoded.join('/');
    }
    if (!path.isEmpty())
        path += '/';
    return server + '/' + path + QUrl::toPercentEncoding(fileName);
}

}  // namespace vorendel::upload
