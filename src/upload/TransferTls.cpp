// TLS for ftpes:// and ftps://: what libcurl is told to check, and the
// question about a certificate that does not verify.
#include "upload/CertificateProbe.h"
#include "upload/TransferSession.h"
#include "upload/TrustQuestions.h"

namespace vorendel::upload {
namespace {

// The system's certificate store as OpenSSL finds it by hash.
constexpr const char *SystemCertificateFolder = "/etc/ssl/certs";

bool isTls(const Server &server)
{
    return server.transport == Transport::FtpExplicitTls || server.transport == Transport::FtpImplicitTls;
}

}  // namespace

// A connection kept from an earlier request is only reused by libcurl when
// it was made with the same security, so switching URLs is safe.
void TransferControl::Session::configureTransport(const Server &server, const std::optional<QByteArray> &pin)
{
    const bool tls = isTls(server);
    // ftpes:// demands TLS on the control and the data connection before the
    // login, and ends the request when the server will not: never clear text.
    curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(tls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    // Certificates are checked against the system's store and the host name
    // (libcurl's defaults). VORENDEL_EXTRA_CA names one more authority's
    // certificate file (PEM) to trust beside the store, e.g. a test's own;
    // it is read from the environment, which does not change during a run.
    const QByteArray extraAuthority = qgetenv("VORENDEL_EXTRA_CA");
    if (tls && !extraAuthority.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, extraAuthority.constData());
        curl_easy_setopt(easy, CURLOPT_CAPATH, SystemCertificateFolder);
    }
    // A certificate the person trusted is identified by its public key
    // alone: it did not verify against any authority, and often names
    // another host (a hosting company's shared certificate), so neither the
    // chain nor the name is checked, only that the key is the trusted one.
    // Another key ends the request before the login (code 90).
    curl_easy_setopt(easy, CURLOPT_PINNEDPUBLICKEY, pin ? pin->constData() : nullptr);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, pin ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, pin ? 0L : 2L);
}

// Before a new TLS connection of a server without a pin, the certificate is
// looked at on a connection of its own that ends after the handshake, so a
// certificate that does not verify is asked about before any password could
// be sent. The probe blocks the caller for at most the connect time-out.
std::optional<QByteArray> TransferControl::Session::settleCertificate(const Server &server, bool isCd)
{
    if (isCd)
        declinedServer.clear();
    if (!isTls(server) || !pins)
        return std::nullopt;
    if (auto pin = pins->pinFor(server.url))
        return pin;
    if (const auto unkept = pinsNotKept.constFind(server.url); unkept != pinsNotKept.cend())
        return *unkept;
    if (!questions || states.connectionOpen() || declinedServer == server.url)
        return std::nullopt;
    const auto seen = probeCertificate(server, qgetenv("VORENDEL_EXTRA_CA"), connectTimeout);
    if (!seen || seen->verified || seen->pin.isEmpty())
        return std::nullopt;
    const QString name = QString::fromUtf8(server.url.mid(server.url.indexOf("://") + 3));
    if (!questions->trustCertificate({name, seen->reason, seen->fingerprint})) {
        // Left to the real request, which refuses the certificate before the login.
        declinedServer = server.url;
        return std::nullopt;
    }
    // Should the pin not be written, it still holds for this upload.
    if (const Status kept = pins->trust(server.url, seen->pin); !kept) {
        pinsNotKept.insert(server.url, seen->pin);
        questions->trustNotKept(kept.failure());
    }
    return seen->pin;
}

}  // namespace vorendel::upload
