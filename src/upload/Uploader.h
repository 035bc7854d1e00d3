#pragma once

#include "base/Result.h"
#include "upload/TransferState.h"
#include "upload/UploadJob.h"

#include <QObject>
#include <QThread>

#include <filesystem>
#include <functional>
#include <memory>

namespace vorendel::upload {

class CrossThreadQuestions;
class TrustQuestions;
class UploadWorker;

// The main window's uploader (its transfer control, "inetFTP"): the
// uploads run on a worker thread of their own, with its own event loop, so
// that a server that is slow or silent in any phase (the greeting, the
// login, a TLS handshake, the certificate probe, the host key, the data)
// never holds the window thread up; the windows go on drawing and answering
// the desktop. The window thread gives it a job and receives what the
// upload reports on its own thread, in the order it happened. The questions
// about certificates and host keys are asked on the window thread while the
// worker waits for the answer.
//
// One upload at a time. The worker thread starts with the first upload.
class Uploader final : public QObject {
    Q_OBJECT

public:
    // Makes the worker on the worker thread, given the questions it is to
    // ask there (null when none were set); the failure when it cannot.
    using WorkerFactory = std::function<Result<std::unique_ptr<UploadWorker>>(TrustQuestions *questions)>;

    explicit Uploader(WorkerFactory makeWorker, QObject *parent = nullptr);
    // Waits for the worker to end; a request still running is cut off.
    ~Uploader() override;

    // The server and login of the uploads, as the FTP settings last gave
    // them (URL, then UserName, then Password).
    void setURL(const QString &url) { m_server.url = url; }
    QString URL() const { return m_server.url; }
    void setUserName(const QString &name) { m_server.userName = name; }
    QString UserName() const { return m_server.userName; }
    void setPassword(const QString &password) { m_server.password = password; }

    // Who answers the upload's questions on the window thread; before the first upload.
    void setTrustQuestions(TrustQuestions &questions);

    // Starts uploading the job's pages to the server set above; false (and
    // nothing happens) while an upload runs.
    bool start(UploadJob job);
    // From start until finished has been delivered.
    bool busy() const { return m_busy; }

signals:
    // What the upload sequence reports, delivered on the window thread. A
    // worker that cannot be made fails the upload as a request that cannot start.
    void pageStarting(int number, int total, const QString &fileName);
    void requestStarting(vorendel::upload::TransferRequest request);
    void stateChanged(vorendel::upload::TransferState state, const vorendel::Status &outcome);
    void failed(const vorendel::Failure &failure);
    void pageModeNotKept();
    void pageFinished(const QString &fileName, const vorendel::Status &outcome);
    void finished(const vorendel::upload::UploadOutcome &outcome);

private:
    class Worker;
    friend class Worker;

    void startWorker();
    void ended(const UploadOutcome &outcome);

    WorkerFactory m_makeWorker;
    ServerLogin m_server;
    std::unique_ptr<CrossThreadQuestions> m_questions;
    QThread m_thread;
    Worker *m_worker = nullptr;  // lives on m_thread, deleted there
    bool m_busy = false;
};

// The real workers: those of the transfer module at modulePath, loaded by
// the first upload, over transfer controls that trust what the person
// trusted for one set (its pins file).
Uploader::WorkerFactory transferModule(const std::filesystem::path &modulePath, const std::filesystem::path &pinsFile);

}  // namespace vorendel::upload
