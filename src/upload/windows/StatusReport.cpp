/*
 * Turns upload events into status text and passes it to m_append, the only thing the class holds.
 * The texts arrive with their CR LF, so none is added here.
 */
#include "upload/windows/StatusReport.h"

#include "upload/windows/StatusLines.h"

namespace vorendel::upload {

void StatusReport::pageStarting(int number, int total, const QString &fileName)
{
    m_append(pageProgressLine(number, total, fileName));
}

void StatusReport::requestStarting(TransferRequest request)
{
    m_append(request == TransferRequest::ChangeDirectory ? directoryChangeLine() : fileTransferLine());
}

void StatusReport::inetFTP_StateChanged(TransferState state, const Status &outcome)
{
    // The enum's numbers select the text in stateText, so the two must change together.
    m_append(stateLine(static_cast<int>(state), outcome));
}

void StatusReport::failed(const Failure &failure)
{
    m_append(failureLine(failure));
}

void StatusReport::pageModeNotKept()
{
    m_append(pageModeNotKeptLine());
}

}  // namespace vorendel::upload
