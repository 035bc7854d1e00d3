#include "FtpServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <stdexcept>
#include <string>

namespace vorendel::tests {
namespace {

QString serverScript()
{
    return QString::fromStdString((std::filesystem::path(__FILE__).parent_path() / "ftp_server.py").string());
}

// Debian's pyftpdlib belongs to Debian's interpreter, which may not be the
// first python3 on PATH.
const QString Interpreter = QStringLiteral("/usr/bin/python3");

}  // namespace

FtpServer::FtpServer() : FtpServer(Options()) {}

FtpServer::FtpServer(Options options) : m_options(std::move(options))
{
    if (!m_root.isValid())
        throw std::runtime_error("cannot make the FTP server's root folder");
    QStringList arguments{serverScript(), QStringLiteral("--root"), m_root.path(), QStringLiteral("--user"),
                          m_options.user, QStringLiteral("--password"), m_options.password};
    for (const QString &folder : m_options.refusedFolders) {
        QDir(m_root.path()).mkpath(folder);
        arguments << QStringLiteral("--refuse") << folder;
    }
    if (!m_options.silentAt.isEmpty())
        arguments << QStringLiteral("--silent-at") << m_options.silentAt;
    for (const QString &command : m_options.refusedCommands)
        arguments << QStringLiteral("--refuse-command") << command;
    if (m_options.silent)
        arguments << QStringLiteral("--stall");
    for (const QString &line : m_options.sayThenSilent)
        arguments << QStringLiteral("--say") << line;
    if (!m_options.loginFolder.isEmpty()) {
        QDir(m_root.path()).mkpath(m_options.loginFolder);
        arguments << QStringLiteral("--login-folder") << m_options.loginFolder;
    }
    arguments << QStringLiteral("--command-log") << commandLogPath();
    if (m_options.unconnectable)
        arguments << QStringLiteral("--unconnectable");
    if (m_options.cutUpload)
        arguments << QStringLiteral("--cut-upload");
    if (!m_options.passiveAddress.isEmpty())
        arguments << QStringLiteral("--pasv-address") << m_options.passiveAddress;
    if (m_options.refusesChmod)
        arguments << QStringLiteral("--no-chmod");
    if (m_options.withoutMlst)
        arguments << QStringLiteral("--no-mlst");
    if (m_options.wrongSize)
        arguments << QStringLiteral("--wrong-size");

    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(Interpreter, arguments);
    if (!m_process.waitForStarted(10000))
        throw std::runtime_error("cannot start the FTP server: " + m_process.errorString().toStdString());
    // The server prints "PORT <n>" once it listens.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            throw std::runtime_error("the FTP server did not report its port");
    }
    const QByteArray line = m_process.readLine().trimmed();
    if (!line.startsWith("PORT "))
        throw std::runtime_error("unexpected first line from the FTP server: " + line.toStdString());
    m_port = line.mid(5).toInt();
}

FtpServer::~FtpServer()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool FtpServer::wentSilent(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    while (!m_wentSilent) {
        if (m_process.canReadLine())
            m_wentSilent = m_process.readLine().startsWith("SILENT ");
        else if (!m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
    }
    return m_wentSilent;
}

QString FtpServer::commandLogPath() const
{
    return m_work.filePath(QStringLiteral("commands.log"));
}

QStringList FtpServer::commands() const
{
    QFile log(commandLogPath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

QString FtpServer::url() const
{
    return QStringLiteral("ftp://127.0.0.1:%1").arg(m_port);
}

}  // namespace vorendel::tests
