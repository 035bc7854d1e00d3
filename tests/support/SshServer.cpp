#include "SshServer.h"

#include "LocalServers.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <csignal>
#include <unistd.h>

#include <stdexcept>

namespace vorendel::tests {
namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

SshServer::SshServer(qint64 fileSizeLimit, SshService service, SftpSizes sizes, SftpLog requests)
    : m_fileSizeLimit(fileSizeLimit), m_service(service), m_sizes(sizes), m_requests(requests)
{
    if (!m_work.isValid())
        throw std::runtime_error("cannot make the SSH server's folder");
    QFile::setPermissions(m_work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QDir(m_work.path()).mkpath(QStringLiteral("home"));
    runProgram(QStringLiteral("ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                                              QStringLiteral("-N"), QString(), QStringLiteral("-f"),
                                              m_work.filePath(QStringLiteral("host_key"))});
    writeTextFile(m_work.filePath(QStringLiteral("authorized_keys")), {});
    m_user = std::make_unique<LocalUser>(QStringLiteral("vorendel-ssh"), m_work.filePath(QStringLiteral("home")),
                                         QStringLiteral("/bin/sh"), password());
    start();
}

SshServer::~SshServer()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

std::filesystem::path SshServer::home() const { return m_work.filePath(QStringLiteral("home")).toStdString(); }
QString SshServer::url() const { return QStringLiteral("sftp://127.0.0.1:%1").arg(m_port); }
QString SshServer::hostKeyFile() const { return m_work.filePath(QStringLiteral("host_key.pub")); }
QByteArray SshServer::log() const { return readAll(m_work.filePath(QStringLiteral("sshd.log"))); }
QByteArray SshServer::sftpLog() const { return readAll(m_work.filePath(QStringLiteral("sftp.log"))); }

QByteArray SshServer::hostKey() const
{
    const QByteArrayList fields = readAll(hostKeyFile()).trimmed().split(' ');
    return fields.value(0) + ' ' + fields.value(1);
}

void SshServer::authorize(const QString &publicKeyFile) const
{
    QFile keys(m_work.filePath(QStringLiteral("authorized_keys")));
    if (!keys.open(QIODevice::Append) || keys.write(readAll(publicKeyFile)) < 0)
        throw std::runtime_error("cannot authorise the key");
}

void SshServer::start()
{
    // sshd insists on its privilege separation folder, which Debian makes
    // only when the system's own sshd starts.
    QDir().mkpath(QStringLiteral("/run/sshd"));
    const QByteArray dir = m_work.path().toUtf8();
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freeLoopbackPort();
        QByteArray config = "ListenAddress 127.0.0.1\nPort " + QByteArray::number(m_port) + '\n';
        config += "HostKey " + dir + "/host_key\nPidFile none\n";
        // Passwords checked against the shadow file; only this user, only SFTP
        // unless git's commands are served too.
        config += "UsePAM no\nPasswordAuthentication yes\nKbdInteractiveAuthentication no\n"
                  "PubkeyAuthentication yes\nAuthorizedKeysFile " + dir + "/authorized_keys\n"
                  "StrictModes no\nPermitRootLogin no\nAllowUsers " + user().toUtf8() + '\n';
        QByteArray sftp = "internal-sftp";
        if (m_sizes == SftpSizes::OneByteMore) {
            // Run as the user, from a folder it can read.
            const QString liar = m_work.filePath(QStringLiteral("sftp_wrong_size.py"));
            QFile::remove(liar);
            QFile::copy(QString::fromStdString(
                            (std::filesystem::path(__FILE__).parent_path() / "sftp_wrong_size.py").string()),
                        liar);
            QFile::setPermissions(liar, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            sftp = "/usr/bin/python3 " + liar.toUtf8();
        } else if (m_requests == SftpLog::Requests) {
            // internal-sftp logs only to syslog, which a test machine may
            // not have; sftp-server logs to its standard error (-e), which
            // the user's shell (sshd runs an outside subsystem through it)
            // appends to a file the user may write.
            const QString requestLog = m_work.filePath(QStringLiteral("sftp.log"));
            writeTextFile(requestLog, {});
            QFile::setPermissions(requestLog, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                  QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
            sftp = "/usr/lib/openssh/sftp-server -l INFO -e 2>>" + requestLog.toUtf8();
        }
        config += "Subsystem sftp " + sftp + '\n';
        if (m_service == SshService::Sftp)
            config += "ForceCommand " + sftp + '\n';
        config += "AllowTcpForwarding no\nX11Forwarding no\nLogLevel VERBOSE\n";
        writeTextFile(m_work.filePath(QStringLiteral("sshd_config")), config);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        if (m_fileSizeLimit > 0) {
            const rlim_t limit = static_cast<rlim_t>(m_fileSizeLimit);
            m_process.setChildProcessModifier([limit] {
                const rlimit fileSize{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &fileSize);
                // A write past the limit fails (EFBIG) instead of ending the session.
                ::signal(SIGXFSZ, SIG_IGN);
            });
        }
        m_process.start(QStringLiteral("/usr/sbin/sshd"),
                        {QStringLiteral("-D"), QStringLiteral("-f"), m_work.filePath(QStringLiteral("sshd_config")),
                         QStringLiteral("-E"), m_work.filePath(QStringLiteral("sshd.log"))});
        if (!m_process.waitForStarted(10000))
            throw std::runtime_error("cannot start sshd");
        if (waitUntilListening(m_process, m_port))
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    throw std::runtime_error("sshd does not listen: " + log().toStdString());
}

}  // namespace vorendel::tests
