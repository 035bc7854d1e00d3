#pragma once

#include "upload/windows/StatusWindow.h"
#include "upload/UploadSequence.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace vorendel::workspace {
struct ProgramState;
}

namespace vorendel::upload {

class FtpClient;

// The main window's uploads: the Upload command, the upload of a page for
// the output command, and the status lines of the FTP client's state changes.
class UploadCommand final {
public:
    UploadCommand(workspace::ProgramState &state, FtpClient &client, QWidget &mainWindow);

    // mnuFileUpload: empties UploadFileName, lets the person pick a page in
    // frmSelectFile, keeps the choice in UploadFileName and uploads it;
    // nothing at all when nothing was picked.
    void Upload();
    // Runs UploadFile for fileName, a file of the set folder, into
    // FtpSettings.Directory, with the main window and the status window.
    // A page that landed goes into the set's upload record.
    void uploadPage(const QString &fileName);
    // Several pages of the set folder in one run (UploadFiles), each that
    // landed into the upload record; gives those that landed.
    std::vector<QString> uploadPages(const std::vector<QString> &fileNames);
    // inetFTP_StateChanged: one status line per state change, whether an
    // upload runs or not.
    void appendStateLine(int state);

    StatusWindow &statusWindow() { return m_status; }
    // The system beep by default; tests count it here.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

private:
    class MainWindowDuringTransfer;

    void recordLanded(const QString &fileName);

    workspace::ProgramState &m_state;
    FtpClient &m_client;
    QWidget &m_mainWindow;
    StatusWindow m_status;
    std::function<void()> m_beep;
};

}  // namespace vorendel::upload
