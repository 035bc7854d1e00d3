#include "upload/ServerUrl.h"

#include "settings/UrlCredentials.h"

#include <QByteArrayList>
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

Failure rejected(const QString &typed, const QString &reason)
{
    return {QStringLiteral("The server address \"%1\" cannot be used: %2").arg(settings::UrlWithPasswordMasked(typed), reason),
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

    QByteArray server = "ftp://" + host.value();
    char *port = nullptr;
    if (curl_url_get(url.get(), CURLUPART_PORT, &port, 0) == CURLUE_OK) {
        server += ':' + QByteArray(port);
        curl_free(port);
    }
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
