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
    // A picture's folder stays in front: "200404/3-1.jpg" -> "200404/.3-1.jpg.vorendel-part".
    const qsizetype slash = remoteName.lastIndexOf(QLatin1Char('/'));
    return remoteName.left(slash + 1) + QLatin1Char('.') + remoteName.mid(slash + 1) +
           QStringLiteral(".vorendel-part");
}

QString remoteFileName(const QString &remoteName)
{
    return remoteName.mid(remoteName.lastIndexOf(QLatin1Char('/')) + 1);
}

QByteArrayList pageReplacementCommands(const Server &server, const QString &directory, const QString &remoteName,
                                       std::optional<int> mode)
{
    const QString temporary = temporaryPageName(remoteName);
    const QByteArray octal = mode ? QByteArray::number(*mode, 8) : QByteArray();
    if (server.transport != Transport::Sftp) {
        // The upload's CWD has gone into the file's own folder.
        const QByteArray file = remoteFileName(remoteName).toUtf8();
        const QByteArray part = remoteFileName(temporary).toUtf8();
        QByteArrayList commands;
        if (mode)
            commands.append("*SITE CHMOD " + octal + ' ' + part);
        return commands + QByteArrayList{"RNFR " + part, "RNTO " + file};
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
