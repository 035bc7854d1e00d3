#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace vorendel::upload {

// The server a typed URL names, as libcurl takes it: "ftp://host:port" with
// no path, user or password. Accepts "ftp://host", "ftp://host:port",
// "ftp://host/", a bare "host" or "host:port", blanks around it ignored.
// Anything else fails with libcurl's code 3 (URL malformat); the reason
// shows the address with any password in it replaced by "***".
Result<QByteArray> serverUrl(const QString &typed);

// The URL of a file (or, with an empty name, of a directory) on that server.
// The directory is relative to the login directory, or absolute when it
// starts with "/"; every name is percent-encoded, so blanks and other
// characters reach the server as they are.
QByteArray resourceUrl(const QByteArray &server, const QString &directory, const QString &fileName);

}  // namespace vorendel::upload
