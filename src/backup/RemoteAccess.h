#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <git2.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace vorendel::upload {
class TrustQuestions;
}

namespace vorendel::backup {

// Who a backup may turn to on its way to the destination: the person, for
// an SSH host key that known_hosts does not list (none on the command line,
// where such a key is refused), and the https:// token, read from the
// keyring beforehand (backupToken), on the thread that reads the keyring.
struct BackupPeers {
    upload::TrustQuestions *questions = nullptr;
    std::optional<QString> token;
};

// libgit2's callbacks of one connection to a remote. The SSH server's host
// key is checked against ~/.ssh/known_hosts as the SFTP upload checks it: a
// listed key passes, another key of the listed type is refused, a key not
// listed is put to the questions (and added to known_hosts when accepted)
// or refused without them. SSH logins: the agent, then the key files that
// need no passphrase (~/.ssh/id_ed25519, id_ecdsa, id_rsa), one by one;
// https:// logins: the token, once.
class RemoteAccess {
public:
    RemoteAccess(const QString &url, const BackupPeers &peers);

    // Callbacks whose payload is this object, which must outlive them.
    git_remote_callbacks callbacks();
    // Why the connection was refused on our side (a host key), if it was.
    const std::optional<Failure> &refusal() const { return m_refusal; }
    // The destination's words for the first ref a push was refused, if one was.
    const QByteArray &rejection() const { return m_rejection; }

private:
    static int credentialCallback(git_credential **out, const char *url, const char *userFromUrl,
                                  unsigned int allowedTypes, void *payload);
    static int certificateCallback(git_cert *certificate, int valid, const char *host, void *payload);
    static int pushUpdateCallback(const char *refName, const char *status, void *payload);
    int credential(git_credential **out, const char *userFromUrl, unsigned int allowedTypes);
    int checkHostKey(const git_cert_hostkey &key, const char *host);

    QString m_url;
    BackupPeers m_peers;
    std::vector<std::filesystem::path> m_keyFiles;
    std::size_t m_sshAttempt = 0;
    bool m_tokenGiven = false;
    std::optional<Failure> m_refusal;
    QByteArray m_rejection;
};

}  // namespace vorendel::backup
