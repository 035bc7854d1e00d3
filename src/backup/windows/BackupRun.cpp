/*
 * Runs backUpSet on a thread of its own and reports the outcome through the finished signal on the
 * window thread. start() reads the token first, then hands copies of what the backup needs to the
 * worker; the worker's outcome comes back queued to end(), which clears the thread away. Questions
 * about host keys cross over through m_questions.
 */
#include "backup/windows/BackupRun.h"

#include "backup/BackupSettings.h"
#include "backup/SetBackup.h"
#include "upload/CrossThreadQuestions.h"

#include <QDateTime>
#include <QThread>

namespace vorendel::backup {

BackupRun::BackupRun(std::filesystem::path setFolder, upload::TrustQuestions &windowQuestions,
                     const credentials::CredentialStore *store, QObject *parent)
    : QObject(parent), m_setFolder(std::move(setFolder)),
      m_questions(std::make_unique<upload::CrossThreadQuestions>(windowQuestions, *this)), m_store(store)
{
}

BackupRun::~BackupRun()
{
    // Comes before the wait: a worker still waiting for an answer from this thread would otherwise
    // never finish.
    m_questions->abandon();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void BackupRun::start()
{
    if (m_thread)
        return;
    // The keyring is read here, on the window thread.
    BackupPeers peers{m_questions.get(), std::nullopt};
    // Settings that cannot be read are no reason to stop here, since backUpSet reads them again
    // and reports the failure.
    if (m_store) {
        const Result<BackupSettings> settings = readBackupSettings(m_setFolder);
        if (settings) {
            const Result<std::optional<QString>> token = backupToken(m_setFolder, settings.value().destination, *m_store);
            if (!token) {
                const Failure failure = token.failure();
                // Queued, so that finished arrives after start() has returned, as it does for a
                // backup that ran.
                QMetaObject::invokeMethod(this, [this, failure] { emit finished(failure); }, Qt::QueuedConnection);
                return;
            }
            peers.token = token.value();
        }
    }
    m_thread = QThread::create([this, peers, setFolder = m_setFolder] {
        const Status outcome = backUpSet(setFolder, peers, QDateTime::currentDateTimeUtc());
        // Queued to the window thread; dropped should this object be gone by then.
        QMetaObject::invokeMethod(this, [this, outcome] { end(outcome); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

void BackupRun::end(const Status &outcome)
{
    // The outcome is queued from inside the worker, which may still be winding down. m_thread is
    // cleared before the signal, so a slot may call start() again.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    emit finished(outcome);
}

}  // namespace vorendel::backup
