#pragma once

#include "upload/ServerUrl.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace vorendel::upload {

// What a TLS handshake showed of a server's certificate.
struct ProbedCertificate {
    bool verified = false;  // against the trusted authorities and the host name
    QString reason;         // why not, when not verified
    QString fingerprint;    // SHA-256 of the certificate, "AB:CD:…"
    QByteArray pin;         // its public key as CURLOPT_PINNEDPUBLICKEY takes it
};

// Connects to an FTP-over-TLS server and completes only the TLS handshake:
// the handshake is ended by us right after the certificate was checked, so
// no FTP command after AUTH TLS is ever sent (no USER, no PASS). Blocks for
// at most the connect time-out. Nothing when no certificate was seen (the
// server cannot be reached or speaks no TLS): the real request then tells why.
// extraAuthority: a PEM file trusted beside the system's store, or empty.
std::optional<ProbedCertificate> probeCertificate(const Server &server, const QByteArray &extraAuthority,
                                                  std::chrono::seconds connectTimeout);

}  // namespace vorendel::upload
