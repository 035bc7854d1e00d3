#include "upload/Uploader.h"

#include "upload/CrossThreadQuestions.h"
#include "upload/TransferControl.h"

namespace vorendel::upload {

// What lives on the worker thread: the client and the upload under way.
struct Uploader::Worker final : QObject {
    std::unique_ptr<FtpClient> client;
};

Uploader::Uploader(ClientFactory makeClient, QObject *parent) : QObject(parent), m_makeClient(std::move(makeClient))
{
    // The types the sequence's signals carry across to the window thread.
    qRegisterMetaType<TransferRequest>();
    qRegisterMetaType<TransferState>();
    qRegisterMetaType<Status>();
    qRegisterMetaType<Failure>();
    qRegisterMetaType<UploadOutcome>();
    m_thread.setObjectName(QStringLiteral("uploader"));
}

Uploader::~Uploader()
{
    if (!m_worker)
        return;
    // A question the worker waits on is answered no; a request under way
    // ends with the worker's client.
    if (m_questions)
        m_questions->abandon();
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] {
        delete worker;
        QThread::currentThread()->quit();
    });
    m_thread.wait();
}

void Uploader::setTrustQuestions(TrustQuestions &questions)
{
    m_questions = std::make_unique<CrossThreadQuestions>(questions, *this);
}

void Uploader::startWorker()
{
    m_thread.start();
    m_worker = new Worker;
    m_worker->moveToThread(&m_thread);
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, makeClient = m_makeClient, questions = m_questions.get()] {
        worker->client = makeClient(questions);
    });
}

bool Uploader::start(UploadJob job)
{
    if (m_busy)
        return false;
    m_busy = true;
    if (!m_worker)
        startWorker();
    job.server = m_server;
    QMetaObject::invokeMethod(m_worker, [this, worker = m_worker, job = std::move(job)] {
        // A child of the worker, so one cut off goes with it.
        auto *sequence = new UploadSequence(*worker->client, job, worker);
        // Signal to signal: queued over to the window thread, in order.
        connect(sequence, &UploadSequence::pageStarting, this, &Uploader::pageStarting);
        connect(sequence, &UploadSequence::requestStarting, this, &Uploader::requestStarting);
        connect(sequence, &UploadSequence::stateChanged, this, &Uploader::stateChanged);
        connect(sequence, &UploadSequence::failed, this, &Uploader::failed);
        connect(sequence, &UploadSequence::finished, this, [this, sequence](const UploadOutcome &outcome) {
            sequence->deleteLater();
            m_busy = false;
            emit finished(outcome);
        });
        sequence->start();
    });
    return true;
}

Uploader::ClientFactory transferControls(const std::filesystem::path &pinsFile)
{
    return [pinsFile](TrustQuestions *questions) {
        auto control = std::make_unique<TransferControl>();
        if (questions)
            control->setTrust(questions, pinsFile);
        return std::unique_ptr<FtpClient>(std::move(control));
    };
}

}  // namespace vorendel::upload
