/*
 * Opens a throwaway libcurl connection to learn which certificate a server presents and whether it
 * verifies. probeCertificate gives libcurl a Probe, which comes back to onSslContext while TLS is
 * being set up; that installs checkAndStop with the same Probe, and checkAndStop stores the result
 * there. The transfer's return code is not looked at: the answer is what the callback left in the
 * Probe, or nothing when it never ran.
 */
#include "upload/CertificateProbe.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QUrl>

#include <memory>

namespace vorendel::upload {
namespace {

// The system's certificate store as OpenSSL finds it by hash.
constexpr const char *SystemCertificateFolder = "/etc/ssl/certs";

struct Probe {
    QByteArray host;
    std::optional<ProbedCertificate> seen;
};

QString colonHex(const unsigned char *bytes, unsigned length)
{
    // The bytes 0x0A 0xFF become "0A:FF".
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), length).toHex(':').toUpper());
}

ProbedCertificate describe(X509 *certificate, bool verified, int error)
{
    ProbedCertificate seen;
    seen.verified = verified;
    if (!verified)
        seen.reason = QString::fromUtf8(X509_verify_cert_error_string(error));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    // Should hashing fail, the fingerprint stays empty.
    if (X509_digest(certificate, EVP_sha256(), digest, &length) == 1)
        seen.fingerprint = colonHex(digest, length);
    // Given a null pointer, i2d_X509_PUBKEY allocates the buffer itself, hence the OPENSSL_free
    // below. The pin hashes this whole DER structure, algorithm included, because that is what
    // libcurl compares.
    unsigned char *der = nullptr;
    const int derLength = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate), &der);
    if (derLength > 0) {
        unsigned char keyDigest[EVP_MAX_MD_SIZE];
        unsigned keyLength = 0;
        EVP_Digest(der, static_cast<size_t>(derLength), keyDigest, &keyLength, EVP_sha256(), nullptr);
        seen.pin = "sha256//" + QByteArray(reinterpret_cast<const char *>(keyDigest), keyLength).toBase64();
        OPENSSL_free(der);
    }
    return seen;
}

// Replaces OpenSSL's check of the chain: runs it as usual, notes the
// outcome and the server's certificate, then fails the handshake always.
int checkAndStop(X509_STORE_CTX *context, void *argument)
{
    auto *probe = static_cast<Probe *>(argument);
    const bool verified = X509_verify_cert(context) == 1;
    // The context keeps ownership of the certificate, so it is described here and not freed.
    if (X509 *certificate = X509_STORE_CTX_get0_cert(context))
        probe->seen = describe(certificate, verified, X509_STORE_CTX_get_error(context));
    return 0;
}

CURLcode onSslContext(CURL *, void *sslContext, void *argument)
{
    auto *context = static_cast<SSL_CTX *>(sslContext);
    auto *probe = static_cast<Probe *>(argument);
    // The host name is part of what verifies, as it is for the real request.
    X509_VERIFY_PARAM *parameters = SSL_CTX_get0_param(context);
    // An address literal is matched against the certificate's IP entries; text that does not parse
    // as one is set as a host name. The length 0 means NUL-terminated.
    if (X509_VERIFY_PARAM_set1_ip_asc(parameters, probe->host.constData()) != 1)
        X509_VERIFY_PARAM_set1_host(parameters, probe->host.constData(), 0);
    SSL_CTX_set_cert_verify_callback(context, &checkAndStop, probe);
    return CURLE_OK;
}

struct EasyDeleter {
    void operator()(CURL *easy) const { curl_easy_cleanup(easy); }
};

}  // namespace

std::optional<ProbedCertificate> probeCertificate(const Server &server, const QByteArray &extraAuthority,
                                                  std::chrono::seconds connectTimeout)
{
    // Declared before the handle, so it outlives it: libcurl and the TLS context hold plain
    // pointers to it.
    Probe probe;
    // The bare host, without scheme or port, is what certificate names are compared with.
    probe.host = QUrl(QString::fromUtf8(server.url)).host().toUtf8();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy)
        return std::nullopt;
    CURL *handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, (server.url + '/').constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    // CAINFO takes the place of libcurl's default bundle, so the system's folder is named too.
    if (!extraAuthority.isEmpty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, extraAuthority.constData());
        curl_easy_setopt(handle, CURLOPT_CAPATH, SystemCertificateFolder);
    }
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &onSslContext);
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, &probe);
    curl_easy_perform(handle);  // fails by design once the certificate is seen
    return probe.seen;
}

}  // namespace vorendel::upload
