#pragma once

#include "upload/windows/StatusReport.h"
#include "upload/windows/StatusWindow.h"
#include "upload/UploadJob.h"
#include "ui/FramePacedPaints.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace vorendel::workspace {
struct ProgramState;
}

namespace vorendel::upload {

class Uploader;

// The main window's uploads: the Upload command, the upload of a page for
// the output command and of the changed months, and the status lines of
// the uploader's progress. An upload runs on the uploader's thread; here
// it starts and returns at once, the main window disabled (with the
// hourglass pointer) until the uploader reports its end.
class UploadCommand final : public QObject {
    Q_OBJECT

public:
    UploadCommand(const workspace::ProgramState &state, Uploader &uploader, QWidget &mainWindow);
    ~UploadCommand() override;

    // mnuFileUpload: lets the person pick a page in frmSelectFile and
    // uploads it; nothing at all when nothing was picked.
    void uploadChosenPage();
    // UploadFile for fileName, a file of the set folder, into
    // FtpSettings.Directory, with the main window and the status window.
    // A page that landed goes into the set's upload record.
    void uploadPage(const QString &fileName);
    // Several pages of the set folder in one run, each after its progress
    // line, each that landed into the upload record.
    // needs: see UploadJob::needs.
    void uploadPages(const std::vector<QString> &fileNames,
                     const std::map<QString, std::vector<QString>> &needs = {});

    StatusWindow &statusWindow() { return m_status; }
    // The system beep by default; tests count it here.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

signals:
    // The main window is enabled again; landed: the pages on the server now.
    void uploadEnded(const std::vector<QString> &landed);

private:
    void startUpload(std::vector<QString> fileNames, bool onePage, std::map<QString, std::vector<QString>> needs = {});
    void beginTransfer();
    void endTransfer();
    void finish(const UploadOutcome &outcome);
    void recordLanded(const QString &fileName);

    const workspace::ProgramState &m_state;
    Uploader &m_uploader;
    QWidget &m_mainWindow;
    StatusWindow m_status;
    StatusReport m_report;
    ui::FramePacedPaints m_paints;
    std::function<void()> m_beep;
};

}  // namespace vorendel::upload
