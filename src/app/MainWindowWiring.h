#pragma once

#include "history/GitLibraryStart.h"
#include "history/SetHistory.h"
#include "output/windows/ChangedMonthsCommand.h"
#include "output/windows/OutputCommand.h"
#include "output/windows/PreviewCommand.h"
#include "settings/FtpSettingsKeeper.h"
#include "upload/windows/CertificateQuestion.h"
#include "upload/windows/UploadCommand.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace vorendel::backup {
class BackupRun;
class ClosingBackup;
}
namespace vorendel::sync {
class SyncRun;
}
namespace vorendel::credentials {
class CredentialStore;
class KeychainCredentialStore;
}
namespace vorendel::diary {
class EntryEditor;
class frmMain;
class frmSearch;
}
namespace vorendel::ui {
class Prompts;
}
namespace vorendel::upload {
class Uploader;
}
namespace vorendel::workspace {
struct ProgramState;
}

namespace vorendel::app {

class HeldClose;
class WindowSync;

// Connects the main window to what its menus lead to in other subsystems:
// the uploader inetFTP (a child of the window, as its hidden transfer
// control, with the transfer control on its worker thread), the Upload,
// output and changed-months commands, the template preview, the FTP
// settings with their keeper and windows, the search window, and the
// closing steps of the FTP settings. A close that comes while one of these
// commands or an upload runs waits for its end (HeldClose). A child of the
// window, it goes with it.
class MainWindowWiring final : public QObject {
    Q_OBJECT
public:
    // With the desktop's keyring as the credential store.
    MainWindowWiring(diary::frmMain &window, workspace::ProgramState &state, ui::Prompts &prompts);
    // With another credential store, which must outlive the window.
    MainWindowWiring(diary::frmMain &window, workspace::ProgramState &state, ui::Prompts &prompts,
                     const credentials::CredentialStore &store);
    ~MainWindowWiring() override;

    upload::Uploader &transferControl() const;
    upload::UploadCommand &uploadCommand() { return m_upload; }
    output::OutputCommand &outputCommand() { return m_output; }
    output::PreviewCommand &previewCommand() { return m_preview; }
    output::ChangedMonthsCommand &changedMonthsCommand() { return m_uploadChanged; }
    // The search window while it is open.
    diary::frmSearch *searchWindow() const;
    // The set's backup, from the window バックアップと同期 or at closing.
    backup::BackupRun &backupRun() const { return *m_backupRun; }
    history::SetHistory &history() { return m_history; }
    // The set's sync, from 同期, at opening and at closing.
    sync::SyncRun &syncRun() const { return *m_syncRun; }

private:
    MainWindowWiring(diary::frmMain &window, workspace::ProgramState &state, ui::Prompts &prompts,
                     std::unique_ptr<credentials::KeychainCredentialStore> keyring,
                     const credentials::CredentialStore *store);

    void connectIntents();
    // Once the window's first frame is drawn: libgit2 set up, the history
    // opened and the sync's opening step, none of which the window waits for.
    void behindTheShownWindow();
    // The last opening step, after the window's own: FTP.cfg and the password, then applied.
    void loadFtpSettingsAtOpening();
    // Hands the FTP settings to the transfer control and the Upload item.
    void ApplyFtpSettings();
    // The last closing step: FTP.cfg and the password.
    void keepFtpSettingsAtClosing();
    void saveForClosingBackup();
    // QH.cfg or FTP.cfg written by a sync or a conflict's choice: the run's record reads it again.
    void rereadSettingsFile(const std::filesystem::path &relative);
    void tellFtpKeepingProblems(const settings::FtpKeepingReport &report);
    void openFormatSettingsWindow();
    void openFtpSettingsWindow();
    void openSiteSettingsWindow();
    // What a settings window hands back on OK becomes the run's record.
    void storeFormatSettings(const settings::FormatSettings &edited);
    void storeFtpSettings(const settings::FtpSettings &edited);
    void openSearchWindow();
    void showDayFound(QDate date);
    void openBackupWindow();
    // The 履歴 window of the shown day, after the shown entry is saved.
    void openHistoryWindow();

    diary::frmMain &m_window;
    workspace::ProgramState &m_state;
    ui::Prompts &m_prompts;
    // Before everything that saves: each save point is a version.
    history::SetHistory m_history;
    // Begun behind the shown window; ends after the history's own set-up.
    std::optional<history::GitLibraryStart> m_gitLibrary;
    std::unique_ptr<credentials::KeychainCredentialStore> m_keyring;
    const credentials::CredentialStore &m_store;
    upload::Uploader *m_inetFTP;
    upload::PromptedTrustQuestions m_trustQuestions;
    backup::BackupRun *m_backupRun;
    // Its jobs run on the history's thread; it goes before the history does.
    std::unique_ptr<sync::SyncRun> m_syncRun;
    // Watching the closes before the closing backup does: the backup is offered first, the sync follows.
    WindowSync *m_windowSync;
    // Before the held close, which so sees each close first.
    backup::ClosingBackup *m_closingBackup;
    HeldClose *m_heldClose;
    settings::FtpSettingsKeeper m_ftpKeeper;
    upload::UploadCommand m_upload;
    output::OutputCommand m_output;
    output::PreviewCommand m_preview;
    output::ChangedMonthsCommand m_uploadChanged;
    QPointer<diary::frmSearch> m_search;
    QPointer<diary::EntryEditor> m_editor;
};

// The main window as the program shows it, not yet shown: frmMain after
// its own opening steps, wired to the desktop's keyring and a transfer
// control, its FTP settings loaded, and last a recovery copy that an
// earlier run left offered; from then on it keeps one while the person types.
diary::frmMain *newMainWindow(workspace::ProgramState &state, ui::Prompts &prompts);

}  // namespace vorendel::app
