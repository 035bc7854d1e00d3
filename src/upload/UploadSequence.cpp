#include "upload/UploadSequence.h"

namespace vorendel::upload {

UploadSequence::UploadSequence(FtpClient &client, UploadJob job, QObject *parent)
    : QObject(parent), m_client(client), m_job(std::move(job))
{
    connect(&m_client, &FtpClient::stateChanged, this, [this](TransferState state) {
        emit stateChanged(state, state == TransferState::Error ? m_client.lastOutcome() : Status::success());
    });
    // The next request starts once the client has finished reporting this one.
    connect(&m_client, &FtpClient::requestEnded, this, &UploadSequence::requestEnded, Qt::QueuedConnection);
}

void UploadSequence::start()
{
    startPage();
}

void UploadSequence::startPage()
{
    if (m_page == m_job.pages.size()) {
        emit finished(m_outcome);
        return;
    }
    if (!m_job.onePage)
        emit pageStarting(static_cast<int>(m_page) + 1, static_cast<int>(m_job.pages.size()), m_job.pages[m_page]);
    startRequest(TransferRequest::ChangeDirectory);
}

void UploadSequence::startRequest(TransferRequest request)
{
    m_request = request;
    emit requestStarting(request);
    const QString &page = m_job.pages[m_page];
    const TransferOperation operation =
        request == TransferRequest::ChangeDirectory
            ? TransferOperation(ChangeDirectory{m_job.directory})
            : TransferOperation(SendFile{QString::fromStdString((m_job.setFolder / page.toStdString()).string()), page});
    if (const Status started = m_client.start(m_job.server, operation); !started) {
        report(started.failure());
        if (m_job.onePage)
            emit finished(m_outcome);
        else
            pageDone(false);
    }
}

void UploadSequence::requestEnded()
{
    if (m_request == TransferRequest::ChangeDirectory) {
        startRequest(TransferRequest::SendFile);
        return;
    }
    const Status outcome = m_client.lastOutcome();
    // A run of several pages names each page that failed; one page's
    // failure has been told by its Error state.
    if (!outcome && !m_job.onePage)
        report(outcome.failure());
    pageDone(outcome.ok());
}

void UploadSequence::pageDone(bool landed)
{
    if (landed)
        m_outcome.landed.push_back(m_job.pages[m_page]);
    ++m_page;
    startPage();
}

void UploadSequence::report(const Failure &failure)
{
    m_outcome.failureReported = true;
    emit failed(failure);
}

}  // namespace vorendel::upload
