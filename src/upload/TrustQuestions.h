#pragma once

#include "base/Result.h"

#include <QString>

namespace vorendel::upload {

// A server certificate that did not verify, as the person is asked about it.
struct UntrustedCertificate {
    QString server;       // "host:port"
    QString reason;       // why it did not verify, in OpenSSL's words
    QString fingerprint;  // SHA-256 of the certificate, "AB:CD:…"
};

// An SSH server's host key that known_hosts does not list for it.
struct UnknownHostKey {
    QString server;       // "host:port"
    QString keyType;      // as known_hosts names it, "ssh-ed25519"
    QString fingerprint;  // "SHA256:…", as `ssh-keygen -l` prints it
};

// Who answers when the upload meets something only the person can decide
// on. The windows ask with a box; tests answer with a double.
class TrustQuestions {
public:
    virtual ~TrustQuestions() = default;
    // True: trust this certificate for this server from now on.
    virtual bool trustCertificate(const UntrustedCertificate &certificate) = 0;
    // True: add this key for this server to known_hosts.
    virtual bool trustHostKey(const UnknownHostKey &key) = 0;
    // The trust just given could not be written down (the failure says why):
    // it holds for this upload, and the next run asks again.
    virtual void trustNotKept(const Failure &failure) = 0;
};

}  // namespace vorendel::upload
