#pragma once

#include "LocalServers.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace vorendel::tests {

// A real FTP server with TLS (vsftpd) on 127.0.0.1 and a free port, for a
// local user of its own (made with useradd, removed when the object goes)
// whose home is a temporary root folder. Logins and data must use TLS (but
// for Tls::None, plain FTP). New files are made 0600, as with vsftpd's
// default umask; SITE CHMOD is allowed. The
// certificate, made with openssl for 127.0.0.1, is self-signed or issued by
// a test authority whose certificate caFile() holds. No password ever
// appears on a command line: it reaches chpasswd through its input.
class VsftpdServer {
public:
    enum class Tls { None, Explicit, Implicit };
    enum class Certificate { FromTestAuthority, SelfSigned };

    VsftpdServer(Tls tls, Certificate certificate);
    ~VsftpdServer();
    VsftpdServer(const VsftpdServer &) = delete;
    VsftpdServer &operator=(const VsftpdServer &) = delete;

    std::filesystem::path root() const;
    QString url() const;  // "ftp://", "ftpes://" or "ftps://127.0.0.1:<port>"
    QString user() const { return m_user->name(); }
    QString password() const { return QStringLiteral("t3st pass"); }
    QString caFile() const;  // the test authority's certificate (PEM)
    QString certificateFile() const;  // the server's certificate (PEM)
    // What vsftpd logged of the FTP dialogue, commands included.
    QByteArray protocolLog() const;

private:
    void makeCertificates(Certificate certificate);
    void start();

    Tls m_tls;
    QTemporaryDir m_work;
    std::unique_ptr<LocalUser> m_user;
    QProcess m_process;
    int m_port = 0;
};

}  // namespace vorendel::tests
