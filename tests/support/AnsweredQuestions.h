#pragma once

#include "upload/TrustQuestions.h"

#include <vector>

namespace vorendel::tests {

// Answers every certificate and host-key question as told and keeps what was
// asked, and the trust that could not be written down.
class AnsweredQuestions final : public upload::TrustQuestions {
public:
    explicit AnsweredQuestions(bool trust) : m_trust(trust) {}
    bool trustCertificate(const upload::UntrustedCertificate &certificate) override
    {
        asked.push_back(certificate);
        return m_trust;
    }
    bool trustHostKey(const upload::UnknownHostKey &key) override
    {
        askedHostKeys.push_back(key);
        return m_trust;
    }
    void trustNotKept(const Failure &failure) override { notKept.push_back(failure); }
    std::vector<upload::UntrustedCertificate> asked;
    std::vector<upload::UnknownHostKey> askedHostKeys;
    std::vector<Failure> notKept;

private:
    bool m_trust;
};

}  // namespace vorendel::tests
