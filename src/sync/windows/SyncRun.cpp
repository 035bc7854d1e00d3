/*
 * Runs syncSet as a job on the history's thread and brings the result back to the window thread.
 * start marks the run, reads the token and hands the job over; a queued call to end clears the
 * mark and emits finished. The job uses this object's questions, so the destructor waits on
 * m_jobEnded.
 */
#include "sync/windows/SyncRun.h"

#include "sync/SyncSettings.h"
#include "sync/windows/SyncMessages.h"
#include "upload/CrossThreadQuestions.h"

namespace vorendel::sync {

SyncRun::SyncRun(std::filesystem::path setFolder, HistoryJobs runOnHistoryThread,
                 upload::TrustQuestions &windowQuestions, const credentials::CredentialStore *store, QObject *parent)
    : QObject(parent), m_setFolder(std::move(setFolder)), m_runOnHistoryThread(std::move(runOnHistoryThread)),
      m_questions(std::make_unique<upload::CrossThreadQuestions>(windowQuestions, *this)), m_store(store)
{
}

SyncRun::~SyncRun()
{
    // Before the wait: a job waiting for an answer would otherwise never end while this thread is
    // blocked.
    m_questions->abandon();
    if (m_jobEnded.valid())
        m_jobEnded.wait();
}

void SyncRun::abandonQuestions()
{
    m_questions->abandon();
}

void SyncRun::start()
{
    if (m_running)
        return;
    m_running = true;
    // The keyring is read here, on the window thread.
    backup::BackupPeers peers{m_questions.get(), std::nullopt};
    if (m_store) {
        if (const Result<SyncSettings> settings = readSyncSettings(m_setFolder)) {
            const Result<std::optional<QString>> token = syncToken(m_setFolder, settings.value().remote, *m_store);
            if (!token) {
                const Failure failure = token.failure();
                // Queued, so finished comes after start has returned, as it does for a real sync.
                QMetaObject::invokeMethod(
                    this, [this, failure] { end(failure); }, Qt::QueuedConnection);
                return;
            }
            peers.token = token.value();
        }
    }
    // Shared because std::function needs a copyable callable and a promise can only be moved.
    auto ended = std::make_shared<std::promise<void>>();
    m_jobEnded = ended->get_future().share();
    m_runOnHistoryThread([this, peers, ended, setFolder = m_setFolder, words = syncWords()] {
        const Result<SyncOutcome> outcome = syncSet(setFolder, peers, words);
        // Queued to the window thread; dropped should this object be gone by then.
        QMetaObject::invokeMethod(
            this, [this, outcome] { end(outcome); }, Qt::QueuedConnection);
        // Last, since the destructor may go on from here and this object must not be touched
        // afterwards.
        ended->set_value();
    });
}

void SyncRun::end(const Result<SyncOutcome> &outcome)
{
    // Cleared before the signal, so a slot may start the next sync.
    m_running = false;
    emit finished(outcome);
}

}  // namespace vorendel::sync
