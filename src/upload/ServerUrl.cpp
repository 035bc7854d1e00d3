#include "upload/ServerUrl.h"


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

// A typed address that names no server this upload can reach: libcurl's
// code 3, with libcurl's own words when it was libcurl that refused. The
// typed text is not kept: it may hold a password.
Failure rejected(const QString &libcurlWords = {})
{
    return transferFailure(CURLE_URL_MALFORMAT, libcurlWords);
}

Result<QByteArray> part(CURLU *url, CURLUPart which)
{
    char *text = nullptr;
    const CURLUcode code = curl_url_get(url, which, &text, 0);
    if (code != CURLUE_OK)
        return rejected(QString::fromUtf8(curl_url_strerror(code)));
    QByteArray value(text);
    curl_free(text);
    return value;
}

struct SchemeChoice {
    const char *typed;
    const char *forLibcurl;
    Transport transport;
};

// libcurl knows no "ftpes": it is FTP with TLS demanded by an option.
constexpr SchemeChoice Schemes[] = {
    {"ftp", "ftp", Transport::Ftp},
    {"ftpes", "ftp", Transport::FtpExplicitTls},
    {"ftps", "ftps", Transport::FtpImplicitTls},
    {"sftp", "sftp", Transport::Sftp},
};

const SchemeChoice *schemeOf(const QString &url)
{
    const qsizetype end = url.indexOf(QLatin1String("://"));
    const QString scheme = url.left(end).toLower();
    for (const SchemeChoice &choice : Schemes)
        if (scheme == QLatin1String(choice.typed))
            return &choice;
    return nullptr;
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

Result<Server> parseServer(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return rejected();
    // A person often types just the host; libcurl would guess HTTP for it.
    const QString withScheme = trimmed.contains(QLatin1String("://")) ? trimmed : QStringLiteral("ftp://") + trimmed;
    const SchemeChoice *scheme = schemeOf(withScheme);
    if (!scheme)
        return rejected();
    const QString forLibcurl =
        QLatin1String(scheme->forLibcurl) + withScheme.mid(withScheme.indexOf(QLatin1String("://")));

    UrlHandle url(curl_url());
    if (!url)
        return rejected();
    const CURLUcode code = curl_url_set(url.get(), CURLUPART_URL, forLibcurl.toUtf8().constData(), 0);
    if (code != CURLUE_OK)
        return rejected(QString::fromUtf8(curl_url_strerror(code)));

    const Result<QByteArray> host = part(url.get(), CURLUPART_HOST);
    if (!host)
        return host.failure();
    if (host.value().isEmpty())
        return rejected();
    // libcurl gives the host percent-decoded and reads the server URL made
    // from it decoded once more: a "%" left in it ("%f%41" gives "%fA")
    // would name another host than the one typed. No host name holds one.
    if (host.value().contains('%'))
        return rejected();

    Server server{scheme->transport, QByteArray(scheme->forLibcurl) + "://" + host.value()};
    char *port = nullptr;
    if (curl_url_get(url.get(), CURLUPART_PORT, &port, 0) == CURLUE_OK) {
        server.url += ':' + QByteArray(port);
        curl_free(port);
    }
    // The transfer reads the server URL once more: a host decoded into
    // bytes that a URL cannot carry ("%7F") or into another name ("%30",
    // which reads back as 0.0.0.0) is refused rather than contacted.
    if (!readsBackAs(server.url, host.value()))
        return rejected();
    return server;
}

QByteArray resourceUrl(const Server &server, const QString &directory, const QString &fileName)
{
    QString rest = directory;
    QByteArray path;
    const bool sftp = server.transport == Transport::Sftp;
    // For FTP libcurl reads "%2F" at the start of the path as the server's
    // root, and without it the path is relative to the login directory; for
    // SFTP every path is absolute, and "~/" names the login (home) directory.
    if (rest.startsWith(QLatin1Char('/'))) {
        path = sftp ? "" : "%2F";
        rest.remove(0, 1);
    } else if (sftp) {
        path = "~/";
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
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    // A file in a folder of the directory (a picture's month folder) keeps its slash.
    return server.url + '/' + path + QUrl::toPercentEncoding(fileName, "/");
}

}  // namespace vorendel::upload
