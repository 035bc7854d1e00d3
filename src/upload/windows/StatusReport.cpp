#include "upload/windows/StatusReport.h"

#include "upload/windows/StatusLines.h"

namespace vorendel::upload {

void StatusReport::pageStarting(int number, int total, const QString &fileName)
{
    m_append(PageProgressLine(number, total, fileName));
}

void StatusReport::requestStarting(TransferRequest request)
{
    m_append(request == TransferRequest::ChangeDirectory ? DirectoryChangeLine() : FileTransferLine());
}

void StatusReport::inetFTP_StateChanged(TransferState state, const Status &outcome)
{
    m_append(StateLine(static_cast<int>(state), outcome));
}

void StatusReport::failed(const Failure &failure)
{
    m_append(FailureLine(failure));
}

}  // namespace vorendel::upload
