// SSH for sftp:// : host keys against known_hosts and the question about an
// unknown one, and the logins without a password, one key file a connection.
#include "upload/SshKeys.h"
#include "upload/TransferSession.h"
#include "upload/TrustQuestions.h"

namespace vorendel::upload {

// SSH: the host key is checked against the person's known_hosts, and the
// login uses the password when there is one, otherwise the SSH agent and
// the person's key files (libcurl takes one key file per connection, so a
// refused login is tried again with the next; see retriedWithAnotherKey).
// A CD lists the directory: selecting it alone would not find out that it
// is missing, as SFTP has no current directory and libcurl does not look.
void TransferControl::Session::configureSsh(bool isCd)
{
    curl_easy_setopt(easy, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, isSftp && isCd ? 1L : 0L);
    if (!isSftp)
        return;
    curl_easy_setopt(easy, CURLOPT_SSH_KNOWNHOSTS, knownHostsOfServer().constData());
    if (isCd)
        curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
    // The host-key question may keep the connection waiting inside libcurl's
    // connect phase; the watchdog bounds the connecting and the silences.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 0L);
    const bool withKeyFile = keyAttempt < keyFiles.size();
    long methods = CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD;
    if (password.isEmpty())
        methods = (keyAttempt == 0 ? CURLSSH_AUTH_AGENT : 0) | (withKeyFile ? CURLSSH_AUTH_PUBLICKEY : 0);
    curl_easy_setopt(easy, CURLOPT_SSH_AUTH_TYPES, methods);
    // Without a public key file libssh2 reads the public key from the private one.
    curl_easy_setopt(easy, CURLOPT_SSH_PRIVATE_KEYFILE, withKeyFile ? keyFiles[keyAttempt].c_str() : nullptr);
    curl_easy_setopt(easy, CURLOPT_SSH_PUBLIC_KEYFILE, nullptr);
}

// libcurl 7.88 is given the known_hosts lines of this server alone, as
// plain names: it chooses the host key type to ask the server for from the
// first line that names the server or is hashed, whichever host it hashes,
// and would ask for a type the server may not have. The person's file is
// only read. The path of the copy; empty when it cannot be written, which
// leaves every host key unknown.
QByteArray TransferControl::Session::knownHostsOfServer()
{
    QFile person(QString::fromStdString(knownHostsFile().string()));
    const QByteArray lines = person.open(QIODevice::ReadOnly) ? person.readAll() : QByteArray();
    const QByteArray name = knownHostsName(server);
    const KnownKeys known = knownKeysFor(lines, name);
    revokedKeys = known.revoked;
    QByteArray copy;
    for (const QByteArray &key : known.listed)
        copy += name + ' ' + key + '\n';
    if (!serverKnownHosts.isOpen() && !serverKnownHosts.open())
        return {};
    if (!serverKnownHosts.resize(0) || !serverKnownHosts.seek(0) || serverKnownHosts.write(copy) != copy.size() ||
        !serverKnownHosts.flush())
        return {};
    return QFile::encodeName(serverKnownHosts.fileName());
}

// A login by key that the server refused is tried once more on a new
// connection with the next key file, in the same request: the person sees
// one login, whose states go on from where the first connection left them.
// Each further key costs a connection and an SSH handshake.
bool TransferControl::Session::retriedWithAnotherKey(CURLcode result)
{
    if (result != CURLE_LOGIN_DENIED || !isSftp || !password.isEmpty() || keyAttempt + 1 >= keyFiles.size() ||
        gaveUp || cleaningUp || states.connectionOpen())
        return false;
    curl_multi_remove_handle(driver->multi(), easy);
    ++keyAttempt;
    configureSsh(!isSend);
    states.retryLogin();
    watch.start(StallWatch::Clock::now(), connectTimeout, stallTimeout, false);
    return curl_multi_add_handle(driver->multi(), easy) == CURLM_OK;
}

int TransferControl::Session::onHostKey(CURL *, const curl_khkey *, const curl_khkey *found, curl_khmatch match,
                                        void *session)
{
    return static_cast<Session *>(session)->checkHostKey(found, match);
}

// The server's host key is its greeting: the connection is made, and once
// the key is accepted the login starts. known_hosts is never written by
// libssh2, which would write the whole file anew from what it understood
// of it; an accepted new key is added as one line of our own.
int TransferControl::Session::checkHostKey(const curl_khkey *found, curl_khmatch match)
{
    watch.activity(StallWatch::Clock::now());
    states.replyArrived();
    const std::optional<HostKey> key =
        found && found->len > 0 ? hostKeyFromBlob(QByteArray(found->key, static_cast<qsizetype>(found->len))) : std::nullopt;
    const QString name = QString::fromUtf8(server.url.mid(server.url.indexOf("://") + 3));
    const bool revoked = key && revokedKeys.contains(key->type + ' ' + key->blob.toBase64());
    if (match == CURLKHMATCH_MISMATCH || revoked) {
        hostKeyFailure = transferFailure(HostKeyChanged, QString::fromStdString(knownHostsFile().string()));
        return CURLKHSTAT_REJECT;
    }
    if (match != CURLKHMATCH_OK && !(key && trustUnknownHostKey(*key))) {
        hostKeyFailure = transferFailure(HostKeyNotTrusted, {});
        return CURLKHSTAT_REJECT;
    }
    states.requestStarted();
    return CURLKHSTAT_FINE;
}

// Asks from inside libcurl, which waits meanwhile: the questions are put to
// the person on the window thread while this thread waits for the answer.
// The person's time to answer is no silence of the server's.
bool TransferControl::Session::trustUnknownHostKey(const HostKey &key)
{
    if (!questions || declinedServer == server.url || cleaningUp)
        return false;
    const QString name = QString::fromUtf8(server.url.mid(server.url.indexOf("://") + 3));
    const bool trusted = questions->trustHostKey({name, QString::fromLatin1(key.type), hostKeyFingerprint(key)});
    watch.activity(StallWatch::Clock::now());
    if (!trusted) {
        declinedServer = server.url;
        return false;
    }
    // Should the line not be written, the key still holds for this connection.
    static_cast<void>(appendKnownHost(knownHostsFile(), knownHostsName(server), key));
    return true;
}

}  // namespace vorendel::upload
