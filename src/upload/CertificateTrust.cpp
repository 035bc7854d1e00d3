#include "upload/CertificateTrust.h"

#include "upload/CertificateProbe.h"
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

void CertificateTrust::setTrust(TrustQuestions *questions, const std::filesystem::path &pinsFile)
{
    m_questions = questions;
    m_pins.emplace(pinsFile);
}

std::optional<QByteArray> CertificateTrust::pinFor(const Server &server, bool newUpload, bool connectionOpen,
                                                   std::chrono::seconds connectTimeout)
{
    if (newUpload)
        m_declinedServer.clear();
    if (!isTls(server) || !m_pins)
        return std::nullopt;
    if (auto pin = m_pins->pinFor(server.url))
        return pin;
    if (const auto unkept = m_pinsNotKept.constFind(server.url); unkept != m_pinsNotKept.cend())
        return *unkept;
    if (!m_questions || connectionOpen || m_declinedServer == server.url)
        return std::nullopt;
    return askAbout(server, connectTimeout);
}

std::optional<QByteArray> CertificateTrust::askAbout(const Server &server, std::chrono::seconds connectTimeout)
{
    const auto seen = probeCertificate(server, qgetenv("VORENDEL_EXTRA_CA"), connectTimeout);
    if (!seen || seen->verified || seen->pin.isEmpty())
        return std::nullopt;
    const QString name = QString::fromUtf8(server.url.mid(server.url.indexOf("://") + 3));
    if (!m_questions->trustCertificate({name, seen->reason, seen->fingerprint})) {
        // Left to the real request, which refuses the certificate before the login.
        m_declinedServer = server.url;
        return std::nullopt;
    }
    // Should the pin not be written, it still holds for this upload.
    if (const Status kept = m_pins->trust(server.url, seen->pin); !kept) {
        m_pinsNotKept.insert(server.url, seen->pin);
        m_questions->trustNotKept(kept.failure());
    }
    return seen->pin;
}

// A connection kept from an earlier request is only reused by libcurl when
// it was made with the same security, so switching URLs is safe.
void configureTls(CURL *easy, const Server &server, const std::optional<QByteArray> &pin)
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

}  // namespace vorendel::upload
