#pragma once

#include "upload/FtpClient.h"

#include <QString>

#include <filesystem>
#include <vector>

namespace vorendel::upload {

// The transfer status text as the upload writes it.
class StatusText {
public:
    virtual ~StatusText() = default;
    // Shows the status window without blocking.
    virtual void show() = 0;
    virtual void replace(const QString &text) = 0;
    virtual void append(const QString &text) = 0;
};

// The main window while a transfer runs.
class TransferWindow {
public:
    virtual ~TransferWindow() = default;
    // The hourglass pointer, then the whole window disabled.
    virtual void beginTransfer() = 0;
    // The window enabled again, then the default pointer.
    virtual void endTransfer() = 0;
    virtual void beep() = 0;
};

// What one upload sends and where.
struct UploadTarget {
    QString Directory;                // FtpSettings.Directory, sent as it is
    std::filesystem::path SetFolder;  // the folder that holds the file
    QString FileName;                 // no folder part; also the name on the server
};

// "CD " + directory; an empty directory still sends "CD ".
QString ChangeDirectoryOperation(const QString &directory);
// "SEND " + full local path + " " + remote name, unquoted. There are no
// short names here, so the set folder's full path is used.
QString SendOperation(const std::filesystem::path &setFolder, const QString &fileName);

// Changes to the remote directory, then sends the file, waiting for each
// request while events (and the client's state changes) are processed.
// Nothing is tested between the two requests: a refused directory still
// lets the SEND follow. A request that cannot start ends the upload with
// the "!!!" line and a beep; the main window is enabled again either way.
// True when the SEND ended without failure (state 12), the page landed.
bool UploadFile(FtpClient &client, const UploadTarget &target, StatusText &status, TransferWindow &window);

// Several files of one set folder in one run, each as UploadFile sends it
// (CD, then SEND) after the progress line "n / total: name"; the status
// text is replaced at the start of the run, not before each file. A file
// that fails gets its "!!!" line and the others still go; one beep at the
// end when any failed. Gives the names that landed, in order.
std::vector<QString> UploadFiles(FtpClient &client, const QString &directory,
                                 const std::filesystem::path &setFolder, const std::vector<QString> &fileNames,
                                 StatusText &status, TransferWindow &window);

}  // namespace vorendel::upload
