/*
 * Carries uploads over to a worker thread and their reports back to the window thread.
 * Uploader::start posts the job to the Worker object, which makes its UploadWorker on first use
 * and passes itself as the receiver of the events; each event is posted back, and the last,
 * finished, goes through ended. The destructor has the worker deleted on its own thread and waits
 * for that thread to end, so m_questions and the uploader outlive what runs there.
 */
#include "upload/Uploader.h"

#include "upload/CrossThreadQuestions.h"
#include "upload/TransferFailureCodes.h"
#include "upload/UploadWorker.h"

#include <QLibrary>

namespace vorendel::upload {

// What lives on the worker thread: the worker, and what it reports posted
// over to the uploader on the window thread, each in a call of its own, in
// order.
class Uploader::Worker final : public QObject, public UploadEvents {
public:
    explicit Worker(Uploader &uploader) : m_uploader(uploader) {}

    // On the worker thread.
    void start(const UploadJob &job, const WorkerFactory &makeWorker, TrustQuestions *questions)
    {
        // Later jobs reuse the worker. After a failure m_worker stays null, so the next upload
        // tries the factory again.
        if (!m_worker) {
            Result<std::unique_ptr<UploadWorker>> made = makeWorker(questions);
            if (!made) {
                failed(made.failure());
                finished({{}, true});
                return;
            }
            m_worker = std::move(made).value();
        }
        m_worker->start(job, *this);
    }

    void pageStarting(int number, int total, const QString &fileName) override
    {
        post([=](Uploader &uploader) { emit uploader.pageStarting(number, total, fileName); });
    }
    void requestStarting(TransferRequest request) override
    {
        post([=](Uploader &uploader) { emit uploader.requestStarting(request); });
    }
    void stateChanged(TransferState state, const Status &outcome) override
    {
        post([=](Uploader &uploader) { emit uploader.stateChanged(state, outcome); });
    }
    void failed(const Failure &failure) override
    {
        post([=](Uploader &uploader) { emit uploader.failed(failure); });
    }
    void pageModeNotKept() override
    {
        post([](Uploader &uploader) { emit uploader.pageModeNotKept(); });
    }
    void pageFinished(const QString &fileName, const Status &outcome) override
    {
        post([=](Uploader &uploader) { emit uploader.pageFinished(fileName, outcome); });
    }
    void finished(const UploadOutcome &outcome) override
    {
        post([=](Uploader &uploader) { uploader.ended(outcome); });
    }

private:
    template <typename Call>
    void post(Call call)
    {
        Uploader *uploader = &m_uploader;
        // Queued, so the call runs from the window thread's event loop after this method has
        // returned; the callers therefore capture their arguments by value.
        QMetaObject::invokeMethod(uploader, [uploader, call] { call(*uploader); }, Qt::QueuedConnection);
    }

    Uploader &m_uploader;
    std::unique_ptr<UploadWorker> m_worker;
};

Uploader::Uploader(WorkerFactory makeWorker, QObject *parent) : QObject(parent), m_makeWorker(std::move(makeWorker))
{
    m_thread.setObjectName(QStringLiteral("uploader"));
}

Uploader::~Uploader()
{
    if (!m_worker)
        return;
    // A question the worker waits on is answered no; a request under way
    // ends with the worker's transfer control.
    if (m_questions)
        m_questions->abandon();
    // Posted to the worker's thread, so it comes after a start already waiting there. quit ends
    // that thread's event loop; without it the wait below would not return.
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
    // Made without a parent, since Qt does not move an object that has one to another thread.
    m_worker = new Worker(*this);
    m_worker->moveToThread(&m_thread);
}

bool Uploader::start(UploadJob job)
{
    if (m_busy)
        return false;
    m_busy = true;
    if (!m_worker)
        startWorker();
    // Replaces whatever server the caller put into the job; the posted copy is not touched by
    // settings changed during the upload.
    job.server = m_server;
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, makeWorker = m_makeWorker, questions = m_questions.get(),
                                         job = std::move(job)] { worker->start(job, makeWorker, questions); });
    return true;
}

void Uploader::ended(const UploadOutcome &outcome)
{
    // Cleared before the signal, so that a slot of finished can start the next upload at once.
    m_busy = false;
    emit finished(outcome);
}

Uploader::WorkerFactory transferModule(const std::filesystem::path &modulePath, const std::filesystem::path &pinsFile)
{
    return [modulePath, pinsFile](TrustQuestions *questions) -> Result<std::unique_ptr<UploadWorker>> {
        // Loaded for good: the workers' code lives in it.
        QLibrary module(QString::fromStdString(modulePath.string()));
        // resolve loads the module if need be and gives null when either the load or the symbol
        // lookup fails.
        const auto newWorker = reinterpret_cast<NewUploadWorker>(module.resolve(NewUploadWorkerSymbol));
        if (!newWorker)
            return transferFailure(TransferModuleMissing, module.errorString(), modulePath);
        return std::unique_ptr<UploadWorker>(newWorker(questions, pinsFile.c_str()));
    };
}

}  // namespace vorendel::upload
