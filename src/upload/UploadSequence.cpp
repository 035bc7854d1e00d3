#include "upload/UploadSequence.h"

#include "upload/StatusLines.h"

namespace vorendel::upload {
namespace {

void reportFailure(const Failure &failure, StatusText &status, TransferWindow &window)
{
    status.append(FailureLine(failure));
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

void UploadFile(FtpClient &client, const UploadTarget &target, StatusText &status, TransferWindow &window)
{
    status.show();
    window.beginTransfer();
    status.replace(DirectoryChangeLine());
    // The URL is read back from the client before each request, as the
    // settings last gave it.
    if (Status started = client.Execute(client.URL(), ChangeDirectoryOperation(target.Directory)); !started)
        return reportFailure(started.failure(), status, window);
    client.waitWhileExecuting();
    status.append(FileTransferLine());
    if (Status started = client.Execute(client.URL(), SendOperation(target.SetFolder, target.FileName)); !started)
        return reportFailure(started.failure(), status, window);
    client.waitWhileExecuting();
    window.endTransfer();
}

}  // namespace vorendel::upload
