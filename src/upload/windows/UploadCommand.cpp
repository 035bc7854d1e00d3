#include "upload/windows/UploadCommand.h"

#include "workspace/ProgramState.h"
#include "upload/StatusLines.h"
#include "upload/UploadRecord.h"
#include "upload/FtpClient.h"
#include "upload/windows/frmSelectFile.h"
#include "text/windows/FileReasons.h"
#include "ui/FramePacedPaints.h"

#include <QApplication>
#include <QWidget>

namespace vorendel::upload {

// The main window is disabled at once, so nothing of it responds; its
// greyed look is painted from the next frame on. An upload over within that
// frame (a server near by) thus paints the window once, enabled again,
// instead of greyed and back again.
class UploadCommand::MainWindowDuringTransfer final : public TransferWindow {
public:
    MainWindowDuringTransfer(QWidget &window, const std::function<void()> &beep)
        : m_window(window), m_beep(beep), m_paints(window)
    {
    }

    void beginTransfer() override
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_paints.beforeChange();
        m_window.setEnabled(false);
    }
    void endTransfer() override
    {
        m_paints.beforeChange();
        m_window.setEnabled(true);
        QApplication::restoreOverrideCursor();
        m_paints.release();
    }
    void beep() override { m_beep(); }

private:
    QWidget &m_window;
    const std::function<void()> &m_beep;
    ui::FramePacedPaints m_paints;
};

UploadCommand::UploadCommand(workspace::ProgramState &state, FtpClient &client, QWidget &mainWindow)
    : m_state(state), m_client(client), m_mainWindow(mainWindow), m_beep([] { QApplication::beep(); })
{
}

void UploadCommand::Upload()
{
    m_state.UploadFileName.clear();
    frmSelectFile window(m_state.SetFolder, &m_mainWindow);
    if (const std::optional<QString> chosen = window.choose())
        m_state.UploadFileName = *chosen;
    if (m_state.UploadFileName.isEmpty())
        return;
    uploadPage(m_state.UploadFileName);
}

void UploadCommand::uploadPage(const QString &fileName)
{
    MainWindowDuringTransfer mainWindow(m_mainWindow, m_beep);
    if (UploadFile(m_client, {m_state.FtpSettings.Directory, m_state.SetFolder, fileName}, m_status, mainWindow))
        recordLanded(fileName);
    m_status.paintLatestLines();
}

std::vector<QString> UploadCommand::uploadPages(const std::vector<QString> &fileNames)
{
    MainWindowDuringTransfer mainWindow(m_mainWindow, m_beep);
    const std::vector<QString> landed =
        UploadFiles(m_client, m_state.FtpSettings.Directory, m_state.SetFolder, fileNames, m_status, mainWindow);
    for (const QString &fileName : landed)
        recordLanded(fileName);
    m_status.paintLatestLines();
    return landed;
}

void UploadCommand::recordLanded(const QString &fileName)
{
    // The page is on the server all the same; the next run of the changed
    // months would send it once more.
    // The record's failure is the system's: its line keeps errno as the
    // code and the file's words, as the status lines show a transfer's.
    if (const Status recorded = RecordUploadedPage(m_state.SetFolder, fileName); !recorded)
        m_status.append(FailureLine(
            transferFailure(recorded.failure().systemError, textfile::FailureReason(recorded.failure()))));
}

void UploadCommand::appendStateLine(int state)
{
    // The request's failure, so the person learns what went wrong.
    m_status.append(StateLine(state, state == 11 ? m_client.lastOutcome() : Status::success()));
}

}  // namespace vorendel::upload
