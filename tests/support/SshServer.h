#pragma once

#include <QByteArray>
#include "LocalServers.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace vorendel::tests {

// What the server lets its user do.
enum class SshService {
    Sftp,  // SFTP only (internal-sftp)
    Git,   // commands too, such as git-receive-pack and git-upload-pack: git over SSH
};

// What the SFTP server tells of a file's size.
enum class SftpSizes {
    True,
    OneByteMore,  // every stat of a file tells one byte more than it holds (sftp_wrong_size.py)
};

// Whether the SFTP server keeps a log of the requests it serves.
enum class SftpLog {
    None,      // internal-sftp, as sshd serves SFTP by itself
    Requests,  // OpenSSH's sftp-server, its log (-l INFO) in a file of its own: sftpLog()
};

// A real OpenSSH sshd on 127.0.0.1 and a free port, with a configuration
// and an ed25519 host key of its own, serving SFTP only (internal-sftp), or
// git's commands as well, to a local user of its own (made with useradd, removed when the object goes)
// whose home is a temporary folder. That user logs in with a real password
// (checked by sshd against the system's shadow file, without PAM) or with
// a key the test authorises. The password reaches chpasswd through its input.
class SshServer {
public:
    // fileSizeLimit: the largest file the server's sessions can write (as a
    // full disk or a quota would end them), or 0 for no limit of the test's.
    explicit SshServer(qint64 fileSizeLimit = 0, SshService service = SshService::Sftp,
                       SftpSizes sizes = SftpSizes::True, SftpLog requests = SftpLog::None);
    ~SshServer();
    SshServer(const SshServer &) = delete;
    SshServer &operator=(const SshServer &) = delete;

    std::filesystem::path home() const;  // the user's login directory
    QString url() const;                 // "sftp://127.0.0.1:<port>"
    int port() const { return m_port; }
    QString user() const { return m_user->name(); }
    QString password() const { return QStringLiteral("t3st pass"); }
    // The host key as known_hosts holds it: "ssh-ed25519 AAAA…".
    QByteArray hostKey() const;
    QString hostKeyFile() const;  // its public key file
    // Lets a login by the key whose public key file this is.
    void authorize(const QString &publicKeyFile) const;
    // What sshd logged: logins accepted and refused.
    QByteArray log() const;
    // With SftpLog::Requests (and true sizes), what sftp-server logged, one
    // request a line (CR LF) in the order served, such as
    // `mkdir name "<path>" mode 0755` and `rename old "<path>" new "<path>"`,
    // each path as the client sent it: absolute, or relative to the home.
    QByteArray sftpLog() const;

private:
    void start();

    QTemporaryDir m_work;
    std::unique_ptr<LocalUser> m_user;
    QProcess m_process;
    int m_port = 0;
    qint64 m_fileSizeLimit = 0;
    SshService m_service = SshService::Sftp;
    SftpSizes m_sizes = SftpSizes::True;
    SftpLog m_requests = SftpLog::None;
};

}  // namespace vorendel::tests
