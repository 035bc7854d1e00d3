#pragma once

#include "upload/windows/StatusWindow.h"
#include "upload/UploadSequence.h"

#include <QString>

#include <functional>

class QWidget;

namespace vorendel::workspace {
struct ProgramState;
}

namespace vorendel::upload {

class TransferControl;

// The main window's uploads: the Upload command, UploadFile for the output
// command, and the status lines of the transfer control's state changes.
class UploadCommand final {
public:
    UploadCommand(workspace::ProgramState &state, TransferControl &control, QWidget &mainWindow);

    // mnuFileUpload: empties UploadFileName, lets the person pick a page in
    // frmSelectFile, and uploads it; nothing at all when nothing was picked.
    void Upload();
    // Sends fileName, a file of the set folder, to FtpSettings.Directory.
    void UploadFile(const QString &fileName);
    // inetFTP_StateChanged: one status line per state change, whether an
    // upload runs or not.
    void appendStateLine(int state);

    StatusWindow &statusWindow() { return m_status; }
    // The system beep by default; tests count it here.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

private:
    class MainWindowDuringTransfer;

    workspace::ProgramState &m_state;
    TransferControl &m_control;
    QWidget &m_mainWindow;
    StatusWindow m_status;
    std::function<void()> m_beep;
};

}  // namespace vorendel::upload
