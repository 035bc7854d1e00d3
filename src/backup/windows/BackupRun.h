#pragma once

#include "backup/RemoteAccess.h"
#include "base/Result.h"

#include <QObject>

#include <filesystem>
#include <memory>

class QThread;

namespace vorendel::credentials {
class CredentialStore;
}
namespace vorendel::upload {
class CrossThreadQuestions;
class TrustQuestions;
}

namespace vorendel::backup {

// One backup of the set at a time, on a thread of its own: a push over SSH
// may wait long for its server, and the windows must go on answering. A
// host key question is asked on the window thread (windowQuestions) while
// the backup waits for the answer; the outcome comes back to the window
// thread as finished.
class BackupRun final : public QObject {
    Q_OBJECT
public:
    BackupRun(std::filesystem::path setFolder, upload::TrustQuestions &windowQuestions,
              const credentials::CredentialStore *store, QObject *parent = nullptr);
    // Answers a question still waiting no, and waits for the backup's end.
    ~BackupRun() override;

    // Starts a backup unless one runs.
    void start();
    bool running() const { return m_thread != nullptr; }

signals:
    // On the window thread, once running() is false again.
    void finished(const vorendel::Status &outcome);

private:
    void end(const Status &outcome);

    std::filesystem::path m_setFolder;
    std::unique_ptr<upload::CrossThreadQuestions> m_questions;
    const credentials::CredentialStore *m_store;
    QThread *m_thread = nullptr;
};

}  // namespace vorendel::backup
