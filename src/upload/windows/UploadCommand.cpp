#include "upload/windows/UploadCommand.h"

#include "workspace/ProgramState.h"
#include "upload/StatusLines.h"
#include "upload/TransferControl.h"
#include "upload/windows/frmSelectFile.h"

#include <QApplication>
#include <QWidget>

namespace vorendel::upload {

class UploadCommand::MainWindowDuringTransfer final : public TransferWindow {
public:
    MainWindowDuringTransfer(QWidget &window, const std::function<void()> &beep) : m_window(window), m_beep(beep) {}

    void beginTransfer() override
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_window.setEnabled(false);
    }
    void endTransfer() override
    {
        m_window.setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    void beep() override { m_beep(); }

private:
    QWidget &m_window;
    const std::function<void()> &m_beep;
};

UploadCommand::UploadCommand(workspace::ProgramState &state, TransferControl &control, QWidget &mainWindow)
    : m_state(state), m_control(control), m_mainWindow(mainWindow), m_beep([] { QApplication::beep(); })
{
}

void UploadCommand::Upload()
{
    m_state.UploadFileName.clear();
    frmSelectFile window(m_state, &m_mainWindow);
    window.exec();
    if (m_state.UploadFileName.isEmpty())
        return;
    UploadFile(m_state.UploadFileName);
}

void UploadCommand::UploadFile(const QString &fileName)
{
    MainWindowDuringTransfer mainWindow(m_mainWindow, m_beep);
    upload::UploadFile(m_control, {m_state.FtpSettings.Directory, m_state.SetFolder, fileName}, m_status, mainWindow);
}

void UploadCommand::appendStateLine(int state)
{
    // The failure's own description, so the person learns what went wrong.
    const std::optional<TransferError> error = state == 11 ? m_control.lastError() : std::nullopt;
    m_status.append(StateLine(state, error ? error->description : QString()));
}

}  // namespace vorendel::upload
