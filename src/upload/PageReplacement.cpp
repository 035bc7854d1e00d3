#include "upload/PageReplacement.h"

namespace vorendel::upload {
namespace {

// A path as libcurl's SFTP quote commands read it: in double quotes, with
// quotes and backslashes escaped. libcurl does not turn "/~/" into the login
// directory inside quotes, so a path below it is given relative, which SFTP
// servers take from the login directory, as libcurl's upload does.
QByteArray quotedSftpPath(const QString &directory, const QString &name)
{
    QString path = directory;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!path.isEmpty() || directory.startsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += name;
    QByteArray quoted = "\"";
    for (const char byte : path.toUtf8()) {
        if (byte == '"' || byte == '\\')
            quoted += '\\';
        quoted += byte;
    }
    return quoted + '"';
}

}  // namespace

QString temporaryPageName(const QString &remoteName)
{
    return QLatin1Char('.') + remoteName + QStringLiteral(".vorendel-part");
}

QByteArrayList pageReplacementCommands(const Server &server, const QString &directory, const QString &remoteName,
                                       std::optional<int> mode)
{
    const QString temporary = temporaryPageName(remoteName);
    const QByteArray octal = mode ? QByteArray::number(*mode, 8) : QByteArray();
    if (server.transport != Transport::Sftp) {
        QByteArrayList commands;
        if (mode)
            commands.append("*SITE CHMOD " + octal + ' ' + temporary.toUtf8());
        return commands + QByteArrayList{"RNFR " + temporary.toUtf8(), "RNTO " + remoteName.toUtf8()};
    }
    const QByteArray page = quotedSftpPath(directory, remoteName);
    const QByteArray part = quotedSftpPath(directory, temporary);
    QByteArrayList commands;
    if (mode)
        commands.append("*chmod " + octal + ' ' + part);
    return commands + QByteArrayList{"*rm " + page, "rename " + part + ' ' + page};
}

QByteArray pageRemovalCommand(const Server &server, const QString &directory, const QString &name)
{
    if (server.transport != Transport::Sftp)
        return "DELE " + name.toUtf8();
    return "rm " + quotedSftpPath(directory, name);
}

}  // namespace vorendel::upload
