#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace vorendel::upload {

// How the upload reaches the server; the typed URL's scheme chooses it.
enum class Transport {
    Ftp,             // "ftp://" or a bare host: plain FTP, port 21
    FtpExplicitTls,  // "ftpes://": FTP that asks for TLS (AUTH TLS) before the login, port 21
    FtpImplicitTls,  // "ftps://": FTP inside TLS from the first byte, port 990
    Sftp,            // "sftp://": SSH file transfer, port 22
};

// The server a typed URL names, as libcurl takes it ("ftp://host:port",
// "ftps://host", "sftp://host"; no path, user or password), and the
// transport. A missing port is libcurl's default for the scheme: 21 for
// ftp:// (and so for ftpes://), 990 for ftps://, 22 for sftp://.
struct Server {
    Transport transport = Transport::Ftp;
    QByteArray url;
};

// Accepts "ftp://", "ftpes://", "ftps://" and "sftp://" with a host and an
// optional port, path, user or password (the last three not used), or a
// bare "host" or "host:port" (plain FTP), blanks around it ignored. Anything
// else fails with libcurl's code 3 (URL malformat), with libcurl's own words
// when libcurl refused it; the failure never holds what was typed, which
// may hold a password.
Result<Server> parseServer(const QString &typed);

// The URL of a file (or, with an empty name, of a directory) on that server.
// The directory is relative to the login directory, or absolute when it
// starts with "/"; every name is percent-encoded, so blanks and other
// characters reach the server as they are, dot segments included.
QByteArray resourceUrl(const Server &server, const QString &directory, const QString &fileName);

}  // namespace vorendel::upload
