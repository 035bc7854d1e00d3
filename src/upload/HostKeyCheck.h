#pragma once

#include "base/Result.h"
#include "upload/KnownHosts.h"
#include "upload/ServerUrl.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QTemporaryFile>

#include <curl/curl.h>

#include <optional>

namespace vorendel::upload {

class TrustQuestions;

// An SFTP server's host key against the person's ~/.ssh/known_hosts, and
// the question about a key it does not list. known_hosts is never written
// by libssh2, which would write the whole file anew from what it understood
// of it; an accepted new key is added as one line of our own.
class HostKeyCheck {
public:
    // Without questions a key known_hosts does not list is refused.
    void setQuestions(TrustQuestions *questions) { m_questions = questions; }
    // An upload's first request: a server refused before may be asked about again.
    void beginUpload() { m_declinedServer.clear(); }

    // libcurl 7.88 is given the known_hosts lines of this server alone, as
    // plain names: it chooses the host key type to ask the server for from
    // the first line that names the server or is hashed, whichever host it
    // hashes, and would ask for a type the server may not have. The
    // person's file is only read. The path of the copy; empty when it
    // cannot be written, which leaves every host key unknown.
    QByteArray knownHostsFor(const Server &server);

    // libcurl's answer (CURLKHSTAT_FINE or _REJECT) for the key the server
    // showed and how known_hosts matched it. A key other than the one
    // listed is refused without a question; one not listed is put to the
    // questions when mayAsk, from inside libcurl, which waits meanwhile.
    int check(const Server &server, const curl_khkey *found, curl_khmatch match, bool mayAsk);
    // Why the last key was refused; nothing once a request starts.
    const std::optional<Failure> &refusal() const { return m_refusal; }
    void beginRequest() { m_refusal.reset(); }

private:
    bool trustUnknown(const Server &server, const HostKey &key);

    TrustQuestions *m_questions = nullptr;
    QByteArray m_declinedServer;  // refused by the person in this upload
    QTemporaryFile m_serverKnownHosts;
    QByteArrayList m_revokedKeys;
    std::optional<Failure> m_refusal;
};

}  // namespace vorendel::upload
