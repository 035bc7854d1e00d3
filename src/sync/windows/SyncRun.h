#pragma once

#include "base/Result.h"
#include "sync/SetSync.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>

namespace vorendel::credentials {
class CredentialStore;
}
namespace vorendel::upload {
class CrossThreadQuestions;
class TrustQuestions;
}

namespace vorendel::sync {

// One sync of the set at a time, as a job of the set's history: the sync
// moves the branch that the history commits on, so it runs on the history's
// own thread, after the versions handed over before it and before later
// ones (runOnHistoryThread). The window thread goes on answering meanwhile;
// a host key question is asked there (windowQuestions) while the sync waits
// for the answer. The outcome comes back to the window thread as finished.
class SyncRun final : public QObject {
    Q_OBJECT
public:
    using HistoryJobs = std::function<void(std::function<void()>)>;

    SyncRun(std::filesystem::path setFolder, HistoryJobs runOnHistoryThread, upload::TrustQuestions &windowQuestions,
            const credentials::CredentialStore *store, QObject *parent = nullptr);
    // Answers a question still waiting no, and waits for the sync's end.
    ~SyncRun() override;

    // Starts a sync unless one runs.
    void start();
    bool running() const { return m_running; }
    // Every question waiting or still to come is answered no: the window goes.
    void abandonQuestions();

signals:
    // On the window thread, once running() is false again.
    void finished(const vorendel::Result<vorendel::sync::SyncOutcome> &outcome);

private:
    void end(const Result<SyncOutcome> &outcome);

    std::filesystem::path m_setFolder;
    HistoryJobs m_runOnHistoryThread;
    std::unique_ptr<upload::CrossThreadQuestions> m_questions;
    const credentials::CredentialStore *m_store;
    bool m_running = false;
    std::shared_future<void> m_jobEnded;
};

}  // namespace vorendel::sync
