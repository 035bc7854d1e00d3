/*
 * Sends the pages of a job one at a time, two requests to a page, as a chain of calls kept going
 * by the client's requestEnded. startPage picks the next page and startRequest hands the client a
 * request; when it ends, requestEnded starts the second one or closes the page through pageDone,
 * which leads back to startPage. m_page and m_request hold the place in the chain, and m_outcome
 * gathers what landed until finished hands it over.
 */
#include "upload/UploadSequence.h"

#include <algorithm>
#include <utility>

namespace vorendel::upload {

UploadSequence::UploadSequence(FtpClient &client, UploadJob job, QObject *parent)
    : QObject(parent), m_client(client), m_job(std::move(job))
{
    connect(&m_client, &FtpClient::stateChanged, this, [this](TransferState state) {
        emit stateChanged(state, state == TransferState::Error ? m_client.lastOutcome() : Status::success());
    });
    connect(&m_client, &FtpClient::pageModeNotKept, this, [this] {
        if (!std::exchange(m_modeNotKeptTold, true))
            emit pageModeNotKept();
    });
    // The next request starts once the client has finished reporting this one.
    connect(&m_client, &FtpClient::requestEnded, this, &UploadSequence::requestEnded, Qt::QueuedConnection);
}

void UploadSequence::start()
{
    // With no page to send, finished is emitted before this call returns, so receivers must be
    // connected first.
    startPage();
}

bool UploadSequence::needsLanded(const QString &page) const
{
    const auto needs = m_job.needs.find(page);
    if (needs == m_job.needs.end())
        return true;
    return std::ranges::all_of(needs->second, [this](const QString &needed) {
        return std::ranges::find(m_outcome.landed, needed) != m_outcome.landed.end();
    });
}

void UploadSequence::startPage()
{
    // m_page only moves forward, so a needed file must stand earlier in pages than the file that
    // needs it; otherwise the latter is skipped for good.
    while (m_page < m_job.pages.size() && !needsLanded(m_job.pages[m_page]))
        ++m_page;
    if (m_page == m_job.pages.size()) {
        emit finished(m_outcome);
        return;
    }
    // The number is the place in the whole list: with the first of three pages passed by, the next
    // is announced as 2 of 3.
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
        // UploadFile ends at a request that cannot start; a run of several goes on.
        pageDone(started, !m_job.onePage);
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
    // A single page goes on too: startPage then finds m_page equal to the page count of 1 and
    // emits finished.
    pageDone(outcome, true);
}

void UploadSequence::pageDone(const Status &outcome, bool goOn)
{
    const QString &page = m_job.pages[m_page];
    if (outcome)
        m_outcome.landed.push_back(page);
    emit pageFinished(page, outcome);
    ++m_page;
    if (goOn)
        startPage();
    else
        emit finished(m_outcome);
}

void UploadSequence::report(const Failure &failure)
{
    m_outcome.failureReported = true;
    emit failed(failure);
}

}  // namespace vorendel::upload
