/*
 * Answers libgit2's callbacks while a backup or a restore talks to its remote: which login to
 * offer, whether the server's host key holds, and what the far side said of a pushed ref. The
 * static callbacks get the object back from the payload and hand over to its methods. Login
 * attempts are counted in the object and not reset, so connecting and pushing share one count. A
 * callback can return just a number, so the reason for a refusal stays in the object for the
 * caller to read.
 */
#include "backup/RemoteAccess.h"

#include "upload/KnownHosts.h"
#include "upload/SshKeys.h"
#include "upload/TrustQuestions.h"

#include <QFile>
#include <QUrl>

#include <cstdlib>

namespace vorendel::backup {
namespace {

constexpr int SshDefaultPort = 22;

// How known_hosts names the server: the host alone on port 22, "[host]:port" on any other.
QByteArray knownHostsName(const QString &url)
{
    // Host example.org with port 2222 gives "[example.org]:2222"; with port 22, or none, it gives
    // "example.org". The encoded host puts a name outside ASCII into its ASCII form.
    const QUrl parsed(url);
    const QByteArray host = parsed.host(QUrl::FullyEncoded).toUtf8();
    const int port = parsed.port(SshDefaultPort);
    return port == SshDefaultPort ? host : '[' + host + "]:" + QByteArray::number(port);
}

// For the person to read, so the port is shown even when it is 22: "example.org:22".
QString serverName(const QString &url)
{
    const QUrl parsed(url);
    return parsed.host() + QLatin1Char(':') + QString::number(parsed.port(SshDefaultPort));
}

// A file that cannot be read counts as an empty one: no key is then listed, and the host key goes
// to the questions.
QByteArray personsKnownHosts()
{
    QFile file(QString::fromStdString(upload::knownHostsFile().string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray loginName(const char *userFromUrl)
{
    if (userFromUrl && *userFromUrl)
        return userFromUrl;
    const char *user = std::getenv("USER");
    return user ? QByteArray(user) : QByteArray("git");
}

}  // namespace

RemoteAccess::RemoteAccess(const QString &url, const BackupPeers &peers) : m_url(url), m_peers(peers) {}

git_remote_callbacks RemoteAccess::callbacks()
{
    git_remote_callbacks callbacks = GIT_REMOTE_CALLBACKS_INIT;
    callbacks.credentials = &RemoteAccess::credentialCallback;
    callbacks.certificate_check = &RemoteAccess::certificateCallback;
    callbacks.push_update_reference = &RemoteAccess::pushUpdateCallback;
    callbacks.payload = this;
    return callbacks;
}

int RemoteAccess::credentialCallback(git_credential **out, const char *, const char *userFromUrl,
                                     unsigned int allowedTypes, void *payload)
{
    return static_cast<RemoteAccess *>(payload)->credential(out, userFromUrl, allowedTypes);
}

int RemoteAccess::certificateCallback(git_cert *certificate, int valid, const char *host, void *payload)
{
    if (certificate->cert_type != GIT_CERT_HOSTKEY_LIBSSH2)
        // TLS: the system's certificate store decides, as libgit2 checked it.
        return valid ? 0 : GIT_PASSTHROUGH;
    return static_cast<RemoteAccess *>(payload)->checkHostKey(*reinterpret_cast<git_cert_hostkey *>(certificate), host);
}

int RemoteAccess::pushUpdateCallback(const char *, const char *status, void *payload)
{
    auto *access = static_cast<RemoteAccess *>(payload);
    // A null status means the ref was accepted. The first refusal is kept, and returning 0 lets
    // libgit2 go on with the other refs.
    if (status && access->m_rejection.isEmpty())
        access->m_rejection = status;
    return 0;
}

int RemoteAccess::credential(git_credential **out, const char *userFromUrl, unsigned int allowedTypes)
{
    const QByteArray user = loginName(userFromUrl);
    if (allowedTypes & GIT_CREDENTIAL_USERNAME)
        return git_credential_username_new(out, user.constData());
    if (allowedTypes & GIT_CREDENTIAL_SSH_KEY) {
        // The agent first, when there is one, then each key file: libgit2
        // asks again after each login the server refused.
        const char *agentSocket = std::getenv("SSH_AUTH_SOCK");
        const bool agent = agentSocket && *agentSocket;
        // Listed on the first round and kept, so that the index below counts through the same list
        // on later rounds.
        if (m_sshAttempt == 0)
            m_keyFiles = upload::sshKeyFiles();
        const std::size_t attempt = m_sshAttempt++;
        if (agent && attempt == 0)
            return git_credential_ssh_key_from_agent(out, user.constData());
        // With an agent, attempt 0 was the agent's, so attempt 1 takes key 0 and attempt 2 key 1;
        // without one, attempt 0 takes key 0. Past the last key, GIT_EUSER ends the asking.
        const std::size_t keyIndex = attempt - (agent ? 1 : 0);
        if (keyIndex < m_keyFiles.size())
            return git_credential_ssh_key_new(out, user.constData(), nullptr, m_keyFiles[keyIndex].c_str(), nullptr);
        return GIT_EUSER;
    }
    if ((allowedTypes & GIT_CREDENTIAL_USERPASS_PLAINTEXT) && m_peers.token && !m_tokenGiven) {
        // Once: a token the server refused is not offered again.
        m_tokenGiven = true;
        const QByteArray secret = m_peers.token->toUtf8();
        return git_credential_userpass_plaintext_new(out, userFromUrl && *userFromUrl ? userFromUrl : "git",
                                                     secret.constData());
    }
    return GIT_PASSTHROUGH;
}

int RemoteAccess::checkHostKey(const git_cert_hostkey &found, const char *)
{
    std::optional<upload::HostKey> key;
    if (found.type & GIT_CERT_SSH_RAW)
        key = upload::hostKeyFromBlob(QByteArray(found.hostkey, static_cast<qsizetype>(found.hostkey_len)));
    const QByteArray name = knownHostsName(m_url);
    const upload::KnownKeys known = upload::knownKeysFor(personsKnownHosts(), name);
    // Without a readable raw key there is nothing to compare or to show, so the person is not
    // asked.
    if (!key) {
        m_refusal = peerFailure(Problem::BackupHostKeyUnknown, serverName(m_url));
        return GIT_ECERTIFICATE;
    }
    const QByteArray line = key->type + ' ' + key->blob.toBase64();
    // Revoked comes before listed, so a key found in both is refused.
    if (known.revoked.contains(line)) {
        m_refusal = fileFailure(Problem::BackupHostKeyChanged, upload::knownHostsFile());
        return GIT_ECERTIFICATE;
    }
    if (known.listed.contains(line))
        return 0;
    // Same type, other key: with one ed25519 key on record, a different ed25519 key is refused
    // here, while a first RSA key goes on to the question.
    for (const QByteArray &listed : known.listed) {
        if (listed.startsWith(key->type + ' ')) {
            m_refusal = fileFailure(Problem::BackupHostKeyChanged, upload::knownHostsFile());
            return GIT_ECERTIFICATE;
        }
    }
    // The question goes to the person on the window thread while this
    // thread, inside libgit2, waits for the answer.
    if (!m_peers.questions ||
        !m_peers.questions->trustHostKey(
            {serverName(m_url), QString::fromLatin1(key->type), upload::hostKeyFingerprint(*key)})) {
        m_refusal = peerFailure(Problem::BackupHostKeyUnknown, serverName(m_url));
        return GIT_ECERTIFICATE;
    }
    // Should the line not be written, the key still holds for this connection.
    if (const Status added = upload::appendKnownHost(upload::knownHostsFile(), name, *key); !added)
        m_peers.questions->trustNotKept(added.failure());
    return 0;
}

}  // namespace vorendel::backup
