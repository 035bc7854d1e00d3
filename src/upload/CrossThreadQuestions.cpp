#include "upload/CrossThreadQuestions.h"

#include <QMetaObject>
#include <QObject>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace vorendel::upload {

// What the two threads share: whether the uploader has gone, and the
// answer to the question being asked. The call queued on the window thread
// holds it too, so it may still run after the worker stopped waiting.
struct CrossThreadQuestions::Shared {
    std::mutex mutex;
    std::condition_variable answered;
    bool abandoned = false;
    std::optional<bool> answer;
};

CrossThreadQuestions::CrossThreadQuestions(TrustQuestions &windowQuestions, QObject &windowThreadObject)
    : m_windowQuestions(windowQuestions), m_windowThreadObject(windowThreadObject),
      m_shared(std::make_shared<Shared>())
{
}

CrossThreadQuestions::~CrossThreadQuestions() = default;

bool CrossThreadQuestions::trustCertificate(const UntrustedCertificate &certificate)
{
    return askOnWindowThread([certificate](TrustQuestions &questions) { return questions.trustCertificate(certificate); });
}

bool CrossThreadQuestions::trustHostKey(const UnknownHostKey &key)
{
    return askOnWindowThread([key](TrustQuestions &questions) { return questions.trustHostKey(key); });
}

// Waits as well: the person reads the box before the upload goes on.
void CrossThreadQuestions::trustNotKept(const Failure &failure)
{
    static_cast<void>(askOnWindowThread([failure](TrustQuestions &questions) {
        questions.trustNotKept(failure);
        return true;
    }));
}

void CrossThreadQuestions::abandon()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->abandoned = true;
    m_shared->answered.notify_all();
}

bool CrossThreadQuestions::askOnWindowThread(std::function<bool(TrustQuestions &)> question)
{
    std::shared_ptr<Shared> shared = m_shared;
    {
        const std::lock_guard lock(shared->mutex);
        if (shared->abandoned)
            return false;
        shared->answer.reset();
    }
    TrustQuestions *questions = &m_windowQuestions;
    QMetaObject::invokeMethod(
        &m_windowThreadObject,
        [shared, questions, question = std::move(question)] {
            {
                const std::lock_guard lock(shared->mutex);
                if (shared->abandoned)
                    return;
            }
            const bool answer = question(*questions);
            const std::lock_guard lock(shared->mutex);
            shared->answer = answer;
            shared->answered.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(shared->mutex);
    shared->answered.wait(lock, [&] { return shared->abandoned || shared->answer.has_value(); });
    return !shared->abandoned && *shared->answer;
}

}  // namespace vorendel::upload
