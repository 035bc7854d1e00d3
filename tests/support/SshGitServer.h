#pragma once

#include "support/GitRepositories.h"
#include "support/LocalServers.h"
#include "support/SshServer.h"
#include "support/TempFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <filesystem>

namespace vorendel::tests {

// A real OpenSSH sshd that runs git's own commands, with a bare repository
// in its home that the server's user owns, and, while it lives, a HOME of
// the test's own with the key file the login uses (no agent to ask).
class SshGitServer {
public:
    // initOptions go to `git init -q --bare` after its own.
    explicit SshGitServer(const QStringList &initOptions = {})
    {
        m_home = qgetenv("HOME");
        m_agent = qgetenv("SSH_AUTH_SOCK");
        qputenv("HOME", QByteArray::fromStdString(userHome.path().string()));
        qunsetenv("SSH_AUTH_SOCK");
        std::filesystem::create_directory(userHome / ".ssh");
        runProgram(QStringLiteral("ssh-keygen"),
                   {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                    QString(), QStringLiteral("-f"), QString::fromStdString((userHome / ".ssh/id_ed25519").string())});
        server.authorize(QString::fromStdString((userHome / ".ssh/id_ed25519.pub").string()));
        bareGit(repository, QStringList{QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare")} +
                                initOptions);
        runProgram(QStringLiteral("chown"),
                   {QStringLiteral("-R"), server.user(), QString::fromStdString(repository.string())});
    }
    ~SshGitServer()
    {
        qputenv("HOME", m_home);
        if (!m_agent.isEmpty())
            qputenv("SSH_AUTH_SOCK", m_agent);
    }
    SshGitServer(const SshGitServer &) = delete;
    SshGitServer &operator=(const SshGitServer &) = delete;

    // The repository's URL, ssh://user@127.0.0.1:port/path.
    QString url() const
    {
        return QStringLiteral("ssh://%1@127.0.0.1:%2%3")
            .arg(server.user())
            .arg(server.port())
            .arg(QString::fromStdString(repository.string()));
    }
    std::filesystem::path knownHosts() const { return userHome / ".ssh/known_hosts"; }
    // The server's line of known_hosts.
    QByteArray knownHostsLine() const
    {
        return "[127.0.0.1]:" + QByteArray::number(server.port()) + ' ' + server.hostKey() + '\n';
    }

    SshServer server{0, SshService::Git};
    TempFolder userHome;
    std::filesystem::path repository = server.home() / "日記.git";

private:
    QByteArray m_home;
    QByteArray m_agent;
};

}  // namespace vorendel::tests
