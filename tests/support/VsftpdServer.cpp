/*
 * Runs vsftpd as a child process and gives it what it needs: a temporary folder with the
 * certificates and the served files, a local user and a configuration file. The constructor makes
 * these in order and calls start() last, because the configuration names the folders and
 * certificates made before. start() settles m_port, from which url() is built, and returns once
 * the server accepts connections or throws.
 */
#include "VsftpdServer.h"

#include "LocalServers.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <stdexcept>

namespace vorendel::tests {
namespace {

const QString OpenSsl = QStringLiteral("openssl");

}  // namespace

VsftpdServer::VsftpdServer(Tls tls, Certificate certificate) : m_tls(tls)
{
    if (!m_work.isValid())
        throw std::runtime_error("cannot make the FTPS server's folder");
    // The user logs in into a folder below it.
    QFile::setPermissions(m_work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QDir(m_work.path()).mkpath(QStringLiteral("root"));
    // Named as secure_chroot_dir in the configuration; nothing here puts a file in it.
    QDir(m_work.path()).mkpath(QStringLiteral("empty"));
    makeCertificates(certificate);
    m_user = std::make_unique<LocalUser>(QStringLiteral("vorendel-ftps"), m_work.filePath(QStringLiteral("root")),
                                         QStringLiteral("/bin/bash"), password());
    start();
}

VsftpdServer::~VsftpdServer()
{
    // Ended here, before the members go in reverse order of declaration: the user, then the folder
    // that holds its home. The wait is at most five seconds.
    m_process.kill();
    m_process.waitForFinished(5000);
}

std::filesystem::path VsftpdServer::root() const { return m_work.filePath(QStringLiteral("root")).toStdString(); }
QString VsftpdServer::caFile() const { return m_work.filePath(QStringLiteral("ca.pem")); }
QString VsftpdServer::certificateFile() const { return m_work.filePath(QStringLiteral("cert.pem")); }

// Reads the file from its start at each call, so a later call returns the earlier commands too. A
// log that cannot be opened gives empty bytes, just like an empty one.
QByteArray VsftpdServer::protocolLog() const
{
    QFile log(m_work.filePath(QStringLiteral("vsftpd.log")));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

QString VsftpdServer::url() const
{
    const QString scheme = m_tls == Tls::None       ? QStringLiteral("ftp")
                           : m_tls == Tls::Explicit ? QStringLiteral("ftpes")
                                                    : QStringLiteral("ftps");
    return scheme + QStringLiteral("://127.0.0.1:%1").arg(m_port);
}

void VsftpdServer::makeCertificates(Certificate certificate)
{
    const QString dir = m_work.path();
    const QString subject = QStringLiteral("/CN=127.0.0.1");
    if (certificate == Certificate::SelfSigned) {
        runProgram(OpenSsl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                      QStringLiteral("-nodes"), QStringLiteral("-keyout"), dir + QStringLiteral("/key.pem"), QStringLiteral("-out"),
                      dir + QStringLiteral("/cert.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                      subject, QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // A self-signed certificate is its own issuer, so a copy under the authority's name lets a
        // client that is given caFile() verify it.
        QFile::copy(dir + QStringLiteral("/cert.pem"), caFile());
        return;
    }
    runProgram(OpenSsl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                  QStringLiteral("-nodes"), QStringLiteral("-keyout"), dir + QStringLiteral("/ca-key.pem"), QStringLiteral("-out"),
                  caFile(), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=Vorendel test authority")});
    runProgram(OpenSsl, {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                  QStringLiteral("-keyout"), dir + QStringLiteral("/key.pem"), QStringLiteral("-out"), dir + QStringLiteral("/req.pem"),
                  QStringLiteral("-subj"), subject});
    writeTextFile(dir + QStringLiteral("/ext.cnf"), "subjectAltName=IP:127.0.0.1\n");
    runProgram(OpenSsl, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), dir + QStringLiteral("/req.pem"),
                  QStringLiteral("-CA"), caFile(), QStringLiteral("-CAkey"), dir + QStringLiteral("/ca-key.pem"),
                  QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), dir + QStringLiteral("/cert.pem"), QStringLiteral("-days"),
                  QStringLiteral("2"), QStringLiteral("-extfile"), dir + QStringLiteral("/ext.cnf")});
}

void VsftpdServer::start()
{
    const QByteArray dir = m_work.path().toUtf8();
    // A port found free may be taken before vsftpd binds it, so each of the up to five attempts
    // picks a port anew and writes the configuration again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freeLoopbackPort();
        // background=NO keeps vsftpd the direct child of m_process, so that kill() reaches it. New
        // files get 0666 without the bits of 077, which is 0600.
        QByteArray config = "listen=YES\nlisten_address=127.0.0.1\nbackground=NO\nanonymous_enable=NO\n"
                            "local_enable=YES\nwrite_enable=YES\nseccomp_sandbox=NO\npasv_enable=YES\n"
                            "pasv_address=127.0.0.1\nchmod_enable=YES\nfile_open_mode=0666\nlocal_umask=077\n";
        if (m_tls != Tls::None)
            config += "ssl_enable=YES\nforce_local_logins_ssl=YES\nforce_local_data_ssl=YES\nrequire_ssl_reuse=NO\n";
        // Every command it receives, to show what a client did or did not send.
        config += "xferlog_enable=YES\nxferlog_std_format=NO\nlog_ftp_protocol=YES\nvsftpd_log_file=" + dir +
                  "/vsftpd.log\n";
        config += "listen_port=" + QByteArray::number(m_port) + '\n';
        config += "local_root=" + dir + "/root\nsecure_chroot_dir=" + dir + "/empty\n";
        // Written for Tls::None as well, since the constructor makes the certificate whatever the
        // mode.
        config += "rsa_cert_file=" + dir + "/cert.pem\nrsa_private_key_file=" + dir + "/key.pem\n";
        if (m_tls == Tls::Implicit)
            config += "implicit_ssl=YES\n";
        writeTextFile(m_work.filePath(QStringLiteral("vsftpd.conf")), config);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral("/usr/sbin/vsftpd"), {m_work.filePath(QStringLiteral("vsftpd.conf"))});
        if (!m_process.waitForStarted(10000))
            throw std::runtime_error("cannot start vsftpd");
        // Listening once a connection is accepted; gone when the port was taken.
        if (waitUntilListening(m_process, m_port))
            return;
        // QProcess does not start a program while its earlier one still runs, so this one must
        // have ended before the next attempt.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    throw std::runtime_error("vsftpd does not listen");
}

}  // namespace vorendel::tests
