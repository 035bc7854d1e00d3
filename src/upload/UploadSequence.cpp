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

bool UploadFile(FtpClient &client, const UploadTarget &target, StatusText &status, TransferWindow &window)
{
    status.show();
    window.beginTransfer();
    status.replace(DirectoryChangeLine());
    // The URL is read back from the client before each request, as the
    // settings last gave it.
    if (Status started = client.Execute(client.URL(), ChangeDirectoryOperation(target.Directory)); !started) {
        reportFailure(started.failure(), status, window);
        return false;
    }
    client.waitWhileExecuting();
    status.append(FileTransferLine());
    if (Status started = client.Execute(client.URL(), SendOperation(target.SetFolder, target.FileName)); !started) {
        reportFailure(started.failure(), status, window);
        return false;
    }
    client.waitWhileExecuting();
    window.endTransfer();
    return client.lastOutcome().ok();
}

namespace {

// One file of a run: the CD, then the SEND; a failure of either gets its
// "!!!" line (a refused directory, as ever, still lets the SEND follow).
bool sendOneOfSeveral(FtpClient &client, const UploadTarget &target, StatusText &status)
{
    status.append(DirectoryChangeLine());
    if (Status started = client.Execute(client.URL(), ChangeDirectoryOperation(target.Directory)); !started) {
        status.append(FailureLine(started.failure()));
        return false;
    }
    client.waitWhileExecuting();
    status.append(FileTransferLine());
    if (Status started = client.Execute(client.URL(), SendOperation(target.SetFolder, target.FileName)); !started) {
        status.append(FailureLine(started.failure()));
        return false;
    }
    client.waitWhileExecuting();
    if (const Status outcome = client.lastOutcome(); !outcome) {
        status.append(FailureLine(outcome.failure()));
        return false;
    }
    return true;
}

}  // namespace

std::vector<QString> UploadFiles(FtpClient &client, const QString &directory, const std::filesystem::path &setFolder,
                                 const std::vector<QString> &fileNames, StatusText &status, TransferWindow &window)
{
    status.show();
    window.beginTransfer();
    status.replace(QString());
    std::vector<QString> landed;
    const int total = static_cast<int>(fileNames.size());
    for (int i = 0; i < total; ++i) {
        status.append(PageProgressLine(i + 1, total, fileNames[size_t(i)]));
        if (sendOneOfSeveral(client, {directory, setFolder, fileNames[size_t(i)]}, status))
            landed.push_back(fileNames[size_t(i)]);
    }
    if (landed.size() != fileNames.size())
        window.beep();
    window.endTransfer();
    return landed;
}

}  // namespace vorendel::upload
