#pragma once

#include "upload/CertificatePins.h"
#include "upload/ServerUrl.h"

#include <QByteArray>
#include <QHash>

#include <curl/curl.h>

#include <chrono>
#include <filesystem>
#include <optional>

namespace vorendel::upload {

class TrustQuestions;

// What the person trusts of FTP-over-TLS servers' certificates for one set:
// the pins kept in the set's file, trust given in this run that could not be
// kept, and the server whose certificate was refused in this upload; and
// the question about a certificate that does not verify.
class CertificateTrust {
public:
    // Without this call nothing is asked and no pin is kept: a certificate
    // that does not verify is refused.
    void setTrust(TrustQuestions *questions, const std::filesystem::path &pinsFile);

    // The public key to demand of the server in the request about to start,
    // when the person trusts one; nothing to check the certificate as
    // usual. A new TLS connection of a server without a pin first has its
    // certificate looked at on a connection of its own that ends after the
    // handshake, so one that does not verify is asked about before any
    // password could be sent; that probe blocks for up to connectTimeout.
    // newUpload: the request is an upload's first (its change of
    // directory), which may ask again about a server refused before.
    std::optional<QByteArray> pinFor(const Server &server, bool newUpload, bool connectionOpen,
                                     std::chrono::seconds connectTimeout);

private:
    std::optional<QByteArray> askAbout(const Server &server, std::chrono::seconds connectTimeout);

    TrustQuestions *m_questions = nullptr;
    std::optional<CertificatePins> m_pins;
    // Trust given in this run that could not be written down: it holds
    // while the program runs.
    QHash<QByteArray, QByteArray> m_pinsNotKept;
    // The server whose certificate the person refused in this upload's
    // change of directory: the page after it is refused as well, without a
    // second box.
    QByteArray m_declinedServer;
};

// What libcurl is told to check of the server's TLS: nothing for plain FTP
// and SFTP; for ftpes:// and ftps:// TLS demanded on both connections, and
// the certificate checked against the system's store and the host name,
// or, with a pin, the server's public key alone.
void configureTls(CURL *easy, const Server &server, const std::optional<QByteArray> &pin);

}  // namespace vorendel::upload
