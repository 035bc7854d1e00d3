#include "app/WindowSync.h"

#include "diary/EntryFiles.h"
#include "diary/windows/frmMain.h"
#include "history/SetHistory.h"
#include "sync/SyncConflicts.h"
#include "sync/SyncSettings.h"
#include "sync/windows/SyncMessages.h"
#include "sync/windows/SyncRun.h"
#include "sync/windows/frmSyncConflict.h"
#include "ui/Placement.h"
#include "ui/Prompts.h"

#include <QEvent>
#include <QPointer>

#include <algorithm>

namespace vorendel::app {
namespace {

bool isSettingsFile(const std::filesystem::path &relative)
{
    return !relative.has_parent_path();
}

// The save point a choice of the conflict window makes.
text::SavedChange choiceSavePoint(const std::filesystem::path &relative, bool removed)
{
    using Kind = text::SavedChange::Kind;
    if (relative == "QH.cfg")
        return {Kind::FormatSettings, {}, relative};
    if (relative == "FTP.cfg")
        return {Kind::FtpSettings, {}, relative};
    const QString month = QString::fromStdString(relative.parent_path().string());
    const QDate date(month.left(4).toInt(), month.mid(4).toInt(),
                     QString::fromStdString(relative.stem().string()).toInt());
    return {removed ? Kind::EntryDeleted : Kind::EntryWritten, date, relative};
}

}  // namespace

WindowSync::WindowSync(diary::frmMain &window, std::filesystem::path setFolder, history::SetHistory &history,
                       sync::SyncRun &run, ui::Prompts &prompts,
                       std::function<void(const std::filesystem::path &)> settingsFileChanged,
                       std::function<void()> saveForClosing)
    : QObject(&window), m_window(window), m_setFolder(std::move(setFolder)), m_history(history), m_run(run),
      m_prompts(prompts), m_settingsFileChanged(std::move(settingsFileChanged)),
      m_saveForClosing(std::move(saveForClosing))
{
    m_window.installEventFilter(this);
    connect(&m_window, &diary::frmMain::syncRequested, this, &WindowSync::syncNow);
    connect(&m_run, &sync::SyncRun::finished, this, &WindowSync::syncEnded);
}

void WindowSync::refreshMenuItem()
{
    refreshMenuItem(sync::readSyncSettings(m_setFolder));
}

void WindowSync::refreshMenuItem(const Result<sync::SyncSettings> &settings)
{
    m_window.enableSyncMenuItem(!m_run.running() && settings && !settings.value().remote.isEmpty());
}

bool WindowSync::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window)
        return false;
    if (event->type() != QEvent::Close)
        return false;
    if (m_closeAfterSync) {
        // Still synchronising: the close comes again at its end.
        event->ignore();
        return true;
    }
    if (m_closingSyncDone || m_run.running())
        return false;
    m_closingSyncDone = true;
    if (!syncAtClosing())
        return false;
    event->ignore();
    return true;
}

void WindowSync::syncNow()
{
    if (m_run.running() || !saveShownEntry())
        return;
    m_window.enableSyncMenuItem(false);
    m_window.showStatusText(sync::syncRunningText());
    m_run.start();
}

void WindowSync::atOpening()
{
    const Result<sync::SyncSettings> settings = sync::readSyncSettings(m_setFolder);
    refreshMenuItem(settings);
    if (settings && !settings.value().remote.isEmpty()) {
        sync::SyncAtOpenClose choice = settings.value().atOpenClose;
        if (choice == sync::SyncAtOpenClose::Ask) {
            const bool yes = m_prompts.message(&m_window, sync::syncAtOpenCloseQuestion()) == QMessageBox::Yes;
            choice = yes ? sync::SyncAtOpenClose::Always : sync::SyncAtOpenClose::Never;
            // Asked once: the answer is kept with the remote as it is.
            if (const Result<backup::Destination> remote = backup::parseDestination(settings.value().remote))
                (void)sync::writeSyncSettings(m_setFolder, remote.value(), choice);
        }
        if (choice == sync::SyncAtOpenClose::Always) {
            // Its conflicts are asked when it ends.
            syncNow();
            return;
        }
    }
    // Left by vorendel --sync, or by a window closed without a choice.
    if (const Result<std::vector<std::filesystem::path>> pending = sync::pendingConflicts(m_setFolder))
        askConflicts(pending.value());
}

bool WindowSync::syncAtClosing()
{
    const Result<sync::SyncSettings> settings = sync::readSyncSettings(m_setFolder);
    if (!settings || settings.value().remote.isEmpty() || settings.value().atOpenClose != sync::SyncAtOpenClose::Always)
        return false;
    m_closeAfterSync = true;
    if (m_saveForClosing)
        m_saveForClosing();
    m_window.enableSyncMenuItem(false);
    m_window.showStatusText(sync::syncRunningText());
    m_run.start();
    return true;
}

void WindowSync::syncEnded(const Result<sync::SyncOutcome> &outcome)
{
    m_window.showStatusText(outcome ? sync::syncDoneText(outcome.value()) : sync::syncFailureText(outcome.failure()));
    refreshMenuItem();
    if (m_closeAfterSync) {
        // The person is leaving: a failure is told, conflicts wait for the next opening.
        m_closeAfterSync = false;
        if (!outcome)
            m_prompts.message(&m_window, sync::closingSyncFailedMessage(outcome.failure()));
        QMetaObject::invokeMethod(
            &m_window, [window = &m_window] { window->close(); }, Qt::QueuedConnection);
        return;
    }
    if (!outcome)
        return;
    showChanges(outcome.value());
    if (!outcome.value().keptAgainstRemoval.empty())
        m_prompts.message(&m_window, sync::keptAgainstRemovalMessage(outcome.value().keptAgainstRemoval));
    askConflicts(outcome.value().conflicts);
}

void WindowSync::showChanges(const sync::SyncOutcome &outcome)
{
    bool entries = false;
    for (const std::filesystem::path &relative : outcome.filesWritten) {
        if (isSettingsFile(relative)) {
            if (m_settingsFileChanged)
                m_settingsFileChanged(relative);
        } else {
            entries = true;
        }
    }
    if (!entries)
        return;
    const diary::EntryEditor &editor = m_window.editor();
    const std::filesystem::path shown =
        diary::EntryPath(m_setFolder, editor.CurrentDate()).lexically_relative(m_setFolder);
    if (std::find(outcome.filesWritten.begin(), outcome.filesWritten.end(), shown) != outcome.filesWritten.end())
        rereadShownEntry();
    m_window.showEntryFilesChanged();
}

void WindowSync::askConflicts(const std::vector<std::filesystem::path> &conflicts)
{
    if (conflicts.empty() || !saveShownEntry())
        return;
    for (const std::filesystem::path &relative : conflicts)
        askConflict(relative);
}

void WindowSync::askConflict(const std::filesystem::path &relative)
{
    const Result<sync::ConflictTexts> texts = sync::conflictTexts(m_setFolder, relative);
    if (!texts) {
        m_prompts.message(&m_window, sync::conflictNotSettledMessage(texts.failure()));
        return;
    }
    QPointer<sync::frmSyncConflict> window = new sync::frmSyncConflict(texts.value(), &m_window);
    ui::placeBelowRightOfOwner(*window, m_window);
    window->exec();
    const std::optional<sync::ConflictChoice> choice = window ? window->choice() : std::nullopt;
    delete window.data();
    // Closed without a choice: asked again at the next opening.
    if (!choice)
        return;
    const Result<bool> written = sync::writeChosenText(m_setFolder, texts.value(), *choice);
    if (!written) {
        m_prompts.message(&m_window, sync::conflictNotSettledMessage(written.failure()));
        return;
    }
    if (written.value())
        m_history.recordSave(choiceSavePoint(relative, !sync::chosenText(texts.value(), *choice)));
    // After the choice's version, on the history's thread, which owns the refs' moves.
    // A child of the window made after the wiring, this goes after the history: the job's answer finds it.
    m_history.runBetweenCommits([this, relative, setFolder = m_setFolder] {
        const Status settled = sync::settleConflict(setFolder, relative);
        if (!settled)
            QMetaObject::invokeMethod(
                this,
                [this, failure = settled.failure()] {
                    m_prompts.message(&m_window, sync::conflictNotSettledMessage(failure));
                },
                Qt::QueuedConnection);
    });
    if (!written.value())
        return;
    if (isSettingsFile(relative)) {
        if (m_settingsFileChanged)
            m_settingsFileChanged(relative);
        return;
    }
    if (relative == diary::EntryPath(m_setFolder, m_window.editor().CurrentDate()).lexically_relative(m_setFolder))
        rereadShownEntry();
    m_window.showEntryFilesChanged();
}

bool WindowSync::saveShownEntry()
{
    diary::EntryEditor &editor = m_window.editor();
    return !editor.EntryChanged() || editor.SelectDate(editor.CurrentDate()).ok();
}

void WindowSync::rereadShownEntry()
{
    diary::EntryEditor &editor = m_window.editor();
    // Edits typed while the sync ran stay the person's; they are saved over it later.
    if (!editor.EntryChanged())
        (void)editor.SelectDate(editor.CurrentDate());
}

}  // namespace vorendel::app
