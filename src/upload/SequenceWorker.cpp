/*
 * Runs each upload job as an UploadSequence over the one client the worker owns, and passes the
 * sequence's signals on to the caller's UploadEvents. The events are held by reference, so they
 * must outlive the sequence's last signal.
 */
#include "upload/SequenceWorker.h"

namespace vorendel::upload {

SequenceWorker::SequenceWorker(std::unique_ptr<FtpClient> client) : m_client(std::move(client)) {}

// Members go in reverse order of declaration, so the sequence is destroyed before the client it
// was given.
SequenceWorker::~SequenceWorker() = default;

void SequenceWorker::start(const UploadJob &job, UploadEvents &events)
{
    // The new sequence is built before the assignment destroys the one before it.
    m_sequence = std::make_unique<UploadSequence>(*m_client, job);
    UploadSequence *sequence = m_sequence.get();
    // With the sequence as context too, each connection ends with it. All are made before start(),
    // so signals sent from within that call arrive as well.
    QObject::connect(sequence, &UploadSequence::pageStarting, sequence,
                     [&events](int number, int total, const QString &fileName) { events.pageStarting(number, total, fileName); });
    QObject::connect(sequence, &UploadSequence::requestStarting, sequence,
                     [&events](TransferRequest request) { events.requestStarting(request); });
    QObject::connect(sequence, &UploadSequence::stateChanged, sequence,
                     [&events](TransferState state, const Status &outcome) { events.stateChanged(state, outcome); });
    QObject::connect(sequence, &UploadSequence::failed, sequence,
                     [&events](const Failure &failure) { events.failed(failure); });
    QObject::connect(sequence, &UploadSequence::pageModeNotKept, sequence, [&events] { events.pageModeNotKept(); });
    QObject::connect(sequence, &UploadSequence::pageFinished, sequence,
                     [&events](const QString &fileName, const Status &outcome) { events.pageFinished(fileName, outcome); });
    QObject::connect(sequence, &UploadSequence::finished, sequence,
                     [&events](const UploadOutcome &outcome) { events.finished(outcome); });
    sequence->start();
}

}  // namespace vorendel::upload
