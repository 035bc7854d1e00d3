// The OpenSSL functions the certificate probe calls, each passing the call
// on to libssl or libcrypto (LoadedLibrary.h). They are called only from
// inside a TLS handshake that libcurl runs, when both are loaded already.
#include "upload/LoadedLibrary.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace {

using vorendel::upload::LoadedLibrary;
using vorendel::upload::libraryLoadError;
using vorendel::upload::resolveFunction;

// The name inside the macro is this program's own function; its address only gives the pointer
// type, while the text of the name is what dlsym looks up in the library's handle. The static is
// set at the first call and kept, a null included, so a lookup that failed is not tried again.
#define VORENDEL_SSL_FUNCTION(name) static const auto real = resolveFunction(LoadedLibrary::Ssl, #name, &name)
#define VORENDEL_CRYPTO_FUNCTION(name) static const auto real = resolveFunction(LoadedLibrary::Crypto, #name, &name)

}  // namespace

extern "C" {

X509_VERIFY_PARAM *SSL_CTX_get0_param(SSL_CTX *context)
{
    VORENDEL_SSL_FUNCTION(SSL_CTX_get0_param);
    return real ? real(context) : nullptr;
}

void SSL_CTX_set_cert_verify_callback(SSL_CTX *context, int (*callback)(X509_STORE_CTX *, void *), void *argument)
{
    VORENDEL_SSL_FUNCTION(SSL_CTX_set_cert_verify_callback);
    if (real)
        real(context, callback, argument);
}

// The fallback is 0, which is also OpenSSL's own failure result here, so a caller that checks for
// 1 needs no case of its own for a missing library.
int X509_VERIFY_PARAM_set1_ip_asc(X509_VERIFY_PARAM *parameters, const char *address)
{
    VORENDEL_CRYPTO_FUNCTION(X509_VERIFY_PARAM_set1_ip_asc);
    return real ? real(parameters, address) : 0;
}

int X509_VERIFY_PARAM_set1_host(X509_VERIFY_PARAM *parameters, const char *name, size_t length)
{
    VORENDEL_CRYPTO_FUNCTION(X509_VERIFY_PARAM_set1_host);
    return real ? real(parameters, name, length) : 0;
}

// OpenSSL gives 1 for a verified chain and 0 or less for anything else, so the fallback must stay
// below 1.
int X509_verify_cert(X509_STORE_CTX *context)
{
    VORENDEL_CRYPTO_FUNCTION(X509_verify_cert);
    return real ? real(context) : -1;
}

X509 *X509_STORE_CTX_get0_cert(const X509_STORE_CTX *context)
{
    VORENDEL_CRYPTO_FUNCTION(X509_STORE_CTX_get0_cert);
    return real ? real(context) : nullptr;
}

// X509_V_OK is 0, so a fallback of 0 would read as a certificate without fault; this one must be
// an error code.
int X509_STORE_CTX_get_error(const X509_STORE_CTX *context)
{
    VORENDEL_CRYPTO_FUNCTION(X509_STORE_CTX_get_error);
    return real ? real(context) : X509_V_ERR_UNSPECIFIED;
}

// The fallback text belongs to a static in LoadedLibrary.cpp and stays valid for the whole run. It
// is empty when libcrypto was opened but lacks the function.
const char *X509_verify_cert_error_string(long error)
{
    VORENDEL_CRYPTO_FUNCTION(X509_verify_cert_error_string);
    return real ? real(error) : libraryLoadError(LoadedLibrary::Crypto);
}

int X509_digest(const X509 *certificate, const EVP_MD *type, unsigned char *digest, unsigned int *length)
{
    VORENDEL_CRYPTO_FUNCTION(X509_digest);
    return real ? real(certificate, type, digest, length) : 0;
}

X509_PUBKEY *X509_get_X509_PUBKEY(const X509 *certificate)
{
    VORENDEL_CRYPTO_FUNCTION(X509_get_X509_PUBKEY);
    return real ? real(certificate) : nullptr;
}

// The real function returns the encoded length, and a negative number on failure, which -1
// matches.
int i2d_X509_PUBKEY(const X509_PUBKEY *key, unsigned char **der)
{
    VORENDEL_CRYPTO_FUNCTION(i2d_X509_PUBKEY);
    return real ? real(key, der) : -1;
}

const EVP_MD *EVP_sha256(void)
{
    VORENDEL_CRYPTO_FUNCTION(EVP_sha256);
    return real ? real() : nullptr;
}

int EVP_Digest(const void *data, size_t count, unsigned char *digest, unsigned int *size, const EVP_MD *type,
               ENGINE *engine)
{
    VORENDEL_CRYPTO_FUNCTION(EVP_Digest);
    return real ? real(data, count, digest, size, type, engine) : 0;
}

// OPENSSL_free is a macro that calls this with the caller's file and line, so callers reach it
// without naming it.
void CRYPTO_free(void *pointer, const char *file, int line)
{
    VORENDEL_CRYPTO_FUNCTION(CRYPTO_free);
    if (real)
        real(pointer, file, line);
}

}  // extern "C"
