#include "upload/HostKeyCheck.h"

#include "text/TextFile.h"
#include "upload/TransferFailureCodes.h"
#include "upload/TrustQuestions.h"

#include <QFile>

namespace vorendel::upload {
namespace {

QString serverName(const Server &server)
{
    return QString::fromUtf8(server.url.mid(server.url.indexOf("://") + 3));
}

}  // namespace

QByteArray HostKeyCheck::knownHostsFor(const Server &server)
{
    // One that cannot be read (or is no regular file) lists no key.
    const Result<QByteArray> read = text::readBytes(knownHostsFile());
    const QByteArray lines = read ? read.value() : QByteArray();
    const QByteArray name = knownHostsName(server);
    const KnownKeys known = knownKeysFor(lines, name);
    m_revokedKeys = known.revoked;
    QByteArray copy;
    for (const QByteArray &key : known.listed)
        copy += name + ' ' + key + '\n';
    if (!m_serverKnownHosts.isOpen() && !m_serverKnownHosts.open())
        return {};
    if (!m_serverKnownHosts.resize(0) || !m_serverKnownHosts.seek(0) ||
        m_serverKnownHosts.write(copy) != copy.size() || !m_serverKnownHosts.flush())
        return {};
    return QFile::encodeName(m_serverKnownHosts.fileName());
}

int HostKeyCheck::check(const Server &server, const curl_khkey *found, curl_khmatch match, bool mayAsk)
{
    const std::optional<HostKey> key =
        found && found->len > 0 ? hostKeyFromBlob(QByteArray(found->key, static_cast<qsizetype>(found->len))) : std::nullopt;
    const bool revoked = key && m_revokedKeys.contains(key->type + ' ' + key->blob.toBase64());
    if (match == CURLKHMATCH_MISMATCH || revoked) {
        m_refusal = transferFailure(HostKeyChanged, {}, knownHostsFile());
        return CURLKHSTAT_REJECT;
    }
    if (match != CURLKHMATCH_OK && !(key && mayAsk && trustUnknown(server, *key))) {
        m_refusal = transferFailure(HostKeyNotTrusted, {});
        return CURLKHSTAT_REJECT;
    }
    return CURLKHSTAT_FINE;
}

// The question goes to the person on the window thread while this thread,
// inside libcurl, waits for the answer.
bool HostKeyCheck::trustUnknown(const Server &server, const HostKey &key)
{
    if (!m_questions || m_declinedServer == server.url)
        return false;
    if (!m_questions->trustHostKey({serverName(server), QString::fromLatin1(key.type), hostKeyFingerprint(key)})) {
        m_declinedServer = server.url;
        return false;
    }
    // Should the line not be written, the key still holds for this connection.
    static_cast<void>(appendKnownHost(knownHostsFile(), knownHostsName(server), key));
    return true;
}

}  // namespace vorendel::upload
