#include "upload/windows/UploadCommand.h"

#include "upload/UploadRecord.h"
#include "upload/Uploader.h"
#include "upload/windows/StatusLines.h"
#include "upload/windows/frmSelectFile.h"
#include "workspace/ProgramState.h"

#include <QApplication>
#include <QWidget>

namespace vorendel::upload {

UploadCommand::UploadCommand(const workspace::ProgramState &state, Uploader &uploader, QWidget &mainWindow)
    : m_state(state), m_uploader(uploader), m_mainWindow(mainWindow),
      m_report([this](const QString &line) { m_status.append(line); }), m_paints(mainWindow),
      m_beep([] { QApplication::beep(); })
{
    m_report.follow(m_uploader, *this);
    connect(&m_uploader, &Uploader::finished, this, &UploadCommand::finish);
}

UploadCommand::~UploadCommand() = default;

void UploadCommand::uploadChosenPage()
{
    // UploadFileName: empty at the start, set only by the window's OK.
    frmSelectFile window(m_state.SetFolder, &m_mainWindow);
    const std::optional<QString> UploadFileName = window.choose();
    if (!UploadFileName || UploadFileName->isEmpty())
        return;
    uploadPage(*UploadFileName);
}

void UploadCommand::uploadPage(const QString &fileName)
{
    startUpload({fileName}, true);
}

void UploadCommand::uploadPages(const std::vector<QString> &fileNames,
                                const std::map<QString, std::vector<QString>> &needs)
{
    startUpload(fileNames, false, needs);
}

void UploadCommand::startUpload(std::vector<QString> fileNames, bool onePage,
                                std::map<QString, std::vector<QString>> needs)
{
    m_status.show();
    beginTransfer();
    // Lines of earlier uploads are dropped.
    m_status.replace(QString());
    if (!m_uploader.start({{}, m_state.FtpSettings.Directory, m_state.SetFolder, std::move(fileNames), onePage,
                           std::move(needs)}))
        endTransfer();  // the menus are disabled while one runs: not reached
}

// The main window is disabled at once, so nothing of it responds; its
// greyed look is painted from the next frame on. An upload over within that
// frame (a server near by) thus paints the window once, enabled again,
// instead of greyed and back again.
void UploadCommand::beginTransfer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_paints.beforeChange();
    m_mainWindow.setEnabled(false);
}

void UploadCommand::endTransfer()
{
    m_paints.beforeChange();
    m_mainWindow.setEnabled(true);
    QApplication::restoreOverrideCursor();
    m_paints.release();
}

void UploadCommand::finish(const UploadOutcome &outcome)
{
    for (const QString &fileName : outcome.landed)
        recordLanded(fileName);
    if (outcome.failureReported)
        m_beep();
    endTransfer();
    m_status.paintLatestLines();
    emit uploadEnded(outcome.landed);
}

void UploadCommand::recordLanded(const QString &fileName)
{
    // The page is on the server all the same; the next run of the changed
    // months would send it once more.
    if (const Status recorded = recordUploadedPage(m_state.SetFolder, fileName); !recorded)
        m_status.append(recordFailureLine(recorded.failure()));
}

}  // namespace vorendel::upload
