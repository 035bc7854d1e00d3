#include "upload/UploadSequence.h"

#include "upload/StatusLines.h"

namespace vorendel::upload {
namespace {

void reportFailure(const TransferError &error, StatusText &status, TransferWindow &window)
{
    status.append(FailureLine(error));
    window.beep();
    window.endTransfer();
}

}  // namespace

QString ChangeDirectoryOperation(const QString &directory)
{
    return QStringLiteral("CD ") + directory;
}

QString SendOperation(const std::filesystem::path &setFolder, const QString &fileName)
{
    const std::filesystem::path local = setFolder / fileName.toStdString();
    return QStringLiteral("SEND ") + QString::fromStdString(local.string()) + QLatin1Char(' ') + fileName;
}

void UploadFile(TransferControl &control, const UploadTarget &target, StatusText &status, TransferWindow &window)
{
    status.show();
    window.beginTransfer();
    status.replace(DirectoryChangeLine());
    // The URL is read back from the control before each request, as the
    // settings last gave it.
    if (auto error = control.Execute(control.URL(), ChangeDirectoryOperation(target.Directory)))
        return reportFailure(*error, status, window);
    control.waitWhileExecuting();
    status.append(FileTransferLine());
    if (auto error = control.Execute(control.URL(), SendOperation(target.SetFolder, target.FileName)))
        return reportFailure(*error, status, window);
    control.waitWhileExecuting();
    window.endTransfer();
}

}  // namespace vorendel::upload
