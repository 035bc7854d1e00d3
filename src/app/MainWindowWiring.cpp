#include "app/MainWindowWiring.h"

#include "settings/windows/FtpSettingsMessages.h"

#include "app/HeldClose.h"
#include "app/HelpMessages.h"
#include "app/InstalledFolders.h"
#include "app/ManualPage.h"
#include "app/WindowSync.h"
#include "backup/windows/BackupRun.h"
#include "backup/windows/ClosingBackup.h"
#include "backup/windows/frmBackup.h"
#include "credentials/KeychainCredentialStore.h"
#include "diary/windows/EntryRecovery.h"
#include "diary/windows/frmMain.h"
#include "diary/windows/frmSearch.h"
#include "history/Versions.h"
#include "history/windows/HistoryMessages.h"
#include "history/windows/HistoryNotices.h"
#include "history/windows/HistoryWords.h"
#include "history/windows/frmHistory.h"
#include "settings/UploadMenu.h"
#include "settings/windows/frmConfig.h"
#include "settings/windows/frmFTP.h"
#include "settings/windows/frmSite.h"
#include "sync/windows/SyncRun.h"
#include "text/windows/FileReasons.h"
#include "ui/FirstFrame.h"
#include "ui/Placement.h"
#include "ui/Prompts.h"
#include "upload/CertificatePins.h"
#include "upload/Uploader.h"
#include "workspace/ProgramState.h"

#include <QCoreApplication>
#include <QPointer>

namespace vorendel::app {
namespace {

// The transfer module: beside the program (a build, a portable install), or
// where a system install puts it.
std::filesystem::path transferModulePath()
{
    const std::filesystem::path besideProgram =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / TransferModuleFileName;
    if (std::filesystem::exists(besideProgram))
        return besideProgram;
    return std::filesystem::path(InstalledTransferModuleFolder) / TransferModuleFileName;
}

// The window's hidden transfer control: the uploader, whose transfer
// controls trust what the person trusted for this set.
upload::Uploader *newUploader(const std::filesystem::path &setFolder, QWidget &window)
{
    auto *uploader = new upload::Uploader(
        upload::transferModule(transferModulePath(), setFolder / upload::CertificatePinsFileName), &window);
    uploader->setObjectName(QStringLiteral("inetFTP"));
    return uploader;
}

}  // namespace

MainWindowWiring::MainWindowWiring(diary::frmMain &window, workspace::ProgramState &state, ui::Prompts &prompts)
    : MainWindowWiring(window, state, prompts, std::make_unique<credentials::KeychainCredentialStore>(), nullptr)
{
}

MainWindowWiring::MainWindowWiring(diary::frmMain &window, workspace::ProgramState &state, ui::Prompts &prompts,
                                   const credentials::CredentialStore &store)
    : MainWindowWiring(window, state, prompts, nullptr, &store)
{
}

MainWindowWiring::MainWindowWiring(diary::frmMain &window, workspace::ProgramState &state, ui::Prompts &prompts,
                                   std::unique_ptr<credentials::KeychainCredentialStore> keyring,
                                   const credentials::CredentialStore *store)
    : QObject(&window), m_window(window), m_state(state), m_prompts(prompts),
      m_history(state.SetFolder, history::changeWords, history::firstVersionWords()), m_keyring(std::move(keyring)),
      m_store(store ? *store : *m_keyring), m_inetFTP(newUploader(state.SetFolder, window)),
      m_trustQuestions(prompts, &window),
      m_backupRun(new backup::BackupRun(state.SetFolder, m_trustQuestions, &m_store, &window)),
      m_syncRun(std::make_unique<sync::SyncRun>(
          state.SetFolder, [this](std::function<void()> job) { m_history.runBetweenCommits(std::move(job)); },
          m_trustQuestions, &m_store)),
      m_windowSync(new WindowSync(
          window, state.SetFolder, m_history, *m_syncRun, prompts,
          [this](const std::filesystem::path &relative) { rereadSettingsFile(relative); },
          [this] { saveForClosingBackup(); })),
      m_closingBackup(new backup::ClosingBackup(window, state.SetFolder, *m_backupRun, prompts,
                                                [this] { saveForClosingBackup(); })),
      m_heldClose(new HeldClose(
          window, [this] { return m_inetFTP->busy() || m_backupRun->running() || m_syncRun->running(); })),
      m_ftpKeeper(state.SetFolder, m_store), m_upload(state, *m_inetFTP, window),
      m_output(
          window.editor(), [&window] { return window.calendarDate(); }, state, prompts, m_upload, window),
      m_preview([&window] { return window.calendarDate(); }, state.SetFolder, prompts,
                [this](const std::filesystem::path &page) { m_output.openPage(page); }),
      m_uploadChanged(window.editor(), state, prompts, m_upload, window)
{
    m_inetFTP->setTrustQuestions(m_trustQuestions);
    new history::HistoryNotices(m_history, prompts, window);
    ui::afterFirstFrame(window, [this] { behindTheShownWindow(); });
    m_state.saveRecorder = &m_history;
    m_editor = &window.editor();
    m_editor->setSaveRecorder(&m_history);
    m_ftpKeeper.setSaveRecorder(&m_history);
    connectIntents();
    loadFtpSettingsAtOpening();
}

void MainWindowWiring::behindTheShownWindow()
{
    m_gitLibrary.emplace();
    m_history.start();
    m_windowSync->atOpening();
}

MainWindowWiring::~MainWindowWiring()
{
    // The window's children go in the order they were made: the editor,
    // made with the window, may be gone already.
    if (m_editor)
        m_editor->setSaveRecorder(nullptr);
    m_state.saveRecorder = nullptr;
    // The history ends after this, running what it was given: a sync among
    // that asks nothing any more.
    m_syncRun->abandonQuestions();
    // The window is going: what the history still does as it ends shows no box.
    QObject::disconnect(&m_history, nullptr, nullptr, nullptr);
}

upload::Uploader &MainWindowWiring::transferControl() const
{
    return *m_inetFTP;
}

diary::frmSearch *MainWindowWiring::searchWindow() const
{
    return m_search;
}

void MainWindowWiring::connectIntents()
{
    // Each command runs under the held close. A settings window still open
    // when the window is closed is closed as by its close box, applying nothing.
    connect(&m_window, &diary::frmMain::outputRequested, this, [this] { m_heldClose->run([this] { m_output.run(); }); });
    connect(&m_window, &diary::frmMain::uploadRequested, this, [this] { m_heldClose->run([this] { m_upload.uploadChosenPage(); }); });
    connect(&m_window, &diary::frmMain::uploadChangedRequested, this,
            [this] { m_heldClose->run([this] { m_uploadChanged.run(); }); });
    connect(&m_window, &diary::frmMain::formatSettingsRequested, this,
            [this] { m_heldClose->run([this] { openFormatSettingsWindow(); }); });
    connect(&m_window, &diary::frmMain::ftpSettingsRequested, this,
            [this] { m_heldClose->run([this] { openFtpSettingsWindow(); }); });
    connect(&m_window, &diary::frmMain::searchRequested, this, &MainWindowWiring::openSearchWindow);
    connect(&m_window, &diary::frmMain::manualRequested, this, [this] {
        openManualPage(m_window,
                       manualPagePath(QCoreApplication::applicationDirPath().toStdString(), InstalledDataFolder),
                       m_prompts);
    });
    connect(&m_window, &diary::frmMain::aboutRequested, this,
            [this] { m_prompts.message(&m_window, aboutMessage(m_state.ProgramFolder)); });
    connect(&m_window, &diary::frmMain::siteSettingsRequested, this,
            [this] { m_heldClose->run([this] { openSiteSettingsWindow(); }); });
    connect(&m_window, &diary::frmMain::backupSettingsRequested, this,
            [this] { m_heldClose->run([this] { openBackupWindow(); }); });
    // A close held during a sync comes now.
    connect(m_syncRun.get(), &sync::SyncRun::finished, m_heldClose, &HeldClose::commandEnded);
    // A close held during a backup comes now.
    connect(m_backupRun, &backup::BackupRun::finished, m_heldClose, &HeldClose::commandEnded);
    connect(&m_window, &diary::frmMain::historyRequested, this,
            [this] { m_heldClose->run([this] { openHistoryWindow(); }); });
    connect(&m_window, &diary::frmMain::closingFinishing, this, &MainWindowWiring::keepFtpSettingsAtClosing);
    // A close held during the upload comes now.
    connect(&m_upload, &upload::UploadCommand::uploadEnded, m_heldClose, &HeldClose::commandEnded);
}

void MainWindowWiring::loadFtpSettingsAtOpening()
{
    const settings::FtpKeepingReport report = m_ftpKeeper.load(m_state.FtpSettings);
    ApplyFtpSettings();
    tellFtpKeepingProblems(report);
}

void MainWindowWiring::ApplyFtpSettings()
{
    const settings::FtpSettings &ftp = m_state.FtpSettings;
    m_inetFTP->setURL(ftp.URL);
    m_inetFTP->setUserName(ftp.UserName);
    m_inetFTP->setPassword(ftp.Password);
    m_window.showUploadMenuItem(settings::uploadMenuFor(ftp));
    m_window.enableUploadChangedMenuItem(ftp.UseFTP);
}

void MainWindowWiring::tellFtpKeepingProblems(const settings::FtpKeepingReport &report)
{
    if (const QString store = settings::storeProblemText(report); !store.isEmpty())
        m_prompts.message(&m_window,
                          {ui::ProgramShortName, store, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok});
    if (const QString file = settings::fileProblemText(report); !file.isEmpty())
        m_prompts.message(&m_window, ui::errorMessage(file));
}

void MainWindowWiring::keepFtpSettingsAtClosing()
{
    tellFtpKeepingProblems(m_ftpKeeper.save(m_state.FtpSettings));
}

// A backup offered at closing holds what the closing steps will save: it is
// saved and committed first. A save that fails here fails again in those
// steps, which tell the person.
void MainWindowWiring::saveForClosingBackup()
{
    (void)workspace::saveFormatSettingsAtClosing(m_state);
    (void)m_ftpKeeper.save(m_state.FtpSettings);
    if (m_window.editor().EntryChanged())
        (void)m_window.editor().saveAtClosing();
    m_history.waitForBackground();
}

void MainWindowWiring::rereadSettingsFile(const std::filesystem::path &relative)
{
    if (relative == "QH.cfg") {
        if (const Result<settings::FormatSettings> read = settings::LoadFormatSettings(m_state.SetFolder / "QH.cfg")) {
            // AutoCreate is the main window's switch and stays as the person left it.
            const bool autoCreate = m_state.FormatSettings.AutoCreate;
            m_state.FormatSettings = read.value();
            m_state.FormatSettings.AutoCreate = autoCreate;
        }
    } else if (relative == "FTP.cfg") {
        loadFtpSettingsAtOpening();
    }
}

// The settings windows live on the heap, watched, in case the main window
// goes while one is open. Each shows a copy of the run's record and hands
// the edited one back on OK, which is stored here, the FTP settings then
// applied; Cancel and the close box leave the records as they were.
void MainWindowWiring::openFormatSettingsWindow()
{
    QPointer<settings::frmConfig> window =
        new settings::frmConfig(m_state.FormatSettings, m_state.FtpSettings, m_prompts, &m_window);
    connect(window, &settings::frmConfig::formatSettingsAccepted, this, &MainWindowWiring::storeFormatSettings);
    connect(window, &settings::frmConfig::ftpSettingsAccepted, this, &MainWindowWiring::storeFtpSettings);
    window->setPreview(
        [this](const settings::FormatSettings &shown, QWidget &over) { m_preview.run(shown, over); });
    ui::placeBelowRightOfOwner(*window, m_window);
    window->exec();
    delete window.data();
}

// The site settings are read from the set's Site.cfg when the window
// opens and written there on OK; a file that cannot be read is named and
// never written over.
void MainWindowWiring::openSiteSettingsWindow()
{
    const Result<settings::SiteSettings> site = settings::loadSiteSettings(m_state.SetFolder);
    if (!site) {
        m_prompts.message(&m_window, ui::errorMessage(QStringLiteral("サイト設定を読めませんでした。\r\n") +
                                                      text::failureReason(site.failure())));
        return;
    }
    QPointer<settings::frmSite> window = new settings::frmSite(site.value(), m_prompts, &m_window);
    connect(window, &settings::frmSite::siteSettingsAccepted, this, [this](const settings::SiteSettings &edited) {
        if (const Status saved = settings::saveSiteSettings(m_state.SetFolder, edited); !saved)
            m_prompts.message(&m_window, ui::errorMessage(QStringLiteral("サイト設定を保存できませんでした。\r\n") +
                                                          text::failureReason(saved.failure())));
        else
            m_history.recordSave({text::SavedChange::Kind::SiteSettings, {}, settings::SiteSettingsFileName});
    });
    window->setPreview([this](const settings::SiteSettings &shown, QWidget &over) {
        m_preview.runIndex(m_state.FormatSettings, shown, over);
    });
    ui::placeBelowRightOfOwner(*window, m_window);
    window->exec();
    delete window.data();
}

void MainWindowWiring::openFtpSettingsWindow()
{
    // At the system's default position, unlike from the format settings window.
    QPointer<settings::frmFTP> window = new settings::frmFTP(m_state.FtpSettings, &m_window);
    connect(window, &settings::frmFTP::ftpSettingsAccepted, this, &MainWindowWiring::storeFtpSettings);
    window->exec();
    delete window.data();
}

void MainWindowWiring::storeFormatSettings(const settings::FormatSettings &edited)
{
    // The window edits the templates and the flags it shows; AutoCreate is
    // the main window's switch and stays as the entry editor has it.
    const bool autoCreate = m_state.FormatSettings.AutoCreate;
    m_state.FormatSettings = edited;
    m_state.FormatSettings.AutoCreate = autoCreate;
}

void MainWindowWiring::storeFtpSettings(const settings::FtpSettings &edited)
{
    m_state.FtpSettings = edited;
    ApplyFtpSettings();
}

// The backup may still run when the window closes: it goes on, and a
// close of the main window waits for it.
void MainWindowWiring::openBackupWindow()
{
    QPointer<backup::frmBackup> window =
        new backup::frmBackup(m_state.SetFolder, *m_backupRun, &m_store, m_prompts, &m_window);
    ui::placeBelowRightOfOwner(*window, m_window);
    window->exec();
    delete window.data();
    // 同期 follows the remote kept there.
    m_windowSync->refreshMenuItem();
}

// One search window at a time, beside the main window, which stays usable
// and in sight, its calendar above all: the menu item brings back the one
// open. A hit chosen there selects its day as a click on the calendar does,
// saving the shown entry first.
void MainWindowWiring::openSearchWindow()
{
    if (!m_search) {
        m_search = new diary::frmSearch(m_state.SetFolder, m_window.editor(), &m_window);
        m_search->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_search, &diary::frmSearch::daySelected, this, &MainWindowWiring::showDayFound);
        ui::placeBesideOwner(*m_search, m_window, m_window.calendarOnScreen());
    }
    m_search->show();
    m_search->raise();
    m_search->activateWindow();
}

// The day found is shown in the main window, brought forward with the
// caret in the body, so the person sees it and types on there. A save that
// failed keeps the shown day; its box has told why, and the search window
// stays where the person was.
void MainWindowWiring::showDayFound(QDate date)
{
    if (m_window.editor().SelectDate(date).ok())
        m_window.bringBodyForward();
}

void MainWindowWiring::openHistoryWindow()
{
    diary::EntryEditor &editor = m_window.editor();
    // The list then holds what the window shows, as a date change would save it.
    if (editor.EntryChanged() && !editor.SelectDate(editor.CurrentDate()).ok())
        return;
    const QDate day = editor.CurrentDate();
    // The saves just made are committed in a moment; a history that still
    // opens (its first commit may take minutes) is not waited for, and the
    // list holds what there is.
    if (!m_history.stillOpening())
        m_history.waitForBackground();
    const Result<std::vector<history::Version>> versions = history::versionsOf(
        m_state.SetFolder, diary::EntryPath(m_state.SetFolder, day).lexically_relative(m_state.SetFolder));
    if (!versions) {
        m_prompts.message(&m_window, history::historyUnreadableMessage(versions.failure()));
        return;
    }
    QPointer<history::frmHistory> window = new history::frmHistory(day, versions.value(), &m_window);
    connect(window, &history::frmHistory::restoreRequested, this,
            [this](QDate date, const QByteArray &bytes) { m_window.editor().restoreEntryFile(date, bytes); });
    ui::placeBelowRightOfOwner(*window, m_window);
    window->exec();
    delete window.data();
}

diary::frmMain *newMainWindow(workspace::ProgramState &state, ui::Prompts &prompts)
{
    auto *window = new diary::frmMain(state, prompts);
    new MainWindowWiring(*window, state, prompts);
    (new diary::EntryRecovery(window->editor(), prompts, *window))->offerCopyLeftBehind();
    return window;
}

}  // namespace vorendel::app
