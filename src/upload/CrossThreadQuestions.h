#pragma once

#include "upload/TrustQuestions.h"

#include <functional>
#include <memory>

class QObject;

namespace vorendel::upload {

// The upload's questions as the worker thread asks them: each is put to the
// questions of the window thread (as a queued call, so the box is an
// ordinary modal box there) while the worker waits for the answer. Once
// abandoned (the uploader goes), every question waiting or still to come is
// answered no at once, so the worker never waits for a window thread that
// no longer asks.
class CrossThreadQuestions final : public TrustQuestions {
public:
    // windowQuestions and windowThreadObject live on the window thread;
    // the questions run there while windowThreadObject lives. Both must
    // outlive the worker's requests.
    CrossThreadQuestions(TrustQuestions &windowQuestions, QObject &windowThreadObject);
    ~CrossThreadQuestions() override;

    bool trustCertificate(const UntrustedCertificate &certificate) override;
    bool trustHostKey(const UnknownHostKey &key) override;
    void trustNotKept(const Failure &failure) override;

    // From the window thread.
    void abandon();

private:
    struct Shared;
    bool askOnWindowThread(std::function<bool(TrustQuestions &)> question);

    TrustQuestions &m_windowQuestions;
    QObject &m_windowThreadObject;
    std::shared_ptr<Shared> m_shared;
};

}  // namespace vorendel::upload
