#pragma once

#include "base/Result.h"
#include "sync/SetSync.h"
#include "sync/SyncSettings.h"

#include <QObject>

#include <filesystem>
#include <functional>

namespace vorendel::diary {
class frmMain;
}
namespace vorendel::history {
class SetHistory;
}
namespace vorendel::sync {
class SyncRun;
}
namespace vorendel::ui {
class Prompts;
}

namespace vorendel::app {

// The main window's side of the sync: 同期 on the file menu, the sync at
// the set's opening (after the window shows) and at its closing (after
// the closing saves, holding the close until it ends), the states in the
// status line, and the conflict window for every conflict left pending.
// The shown entry is saved before a sync; the window stays usable while it
// runs, with 同期 disabled; the shown day is read again when the sync
// changed its file. A choice made in the conflict window is a save point
// of its own, and the conflict is settled on the history's thread after it.
class WindowSync final : public QObject {
public:
    // settingsFileChanged: QH.cfg or FTP.cfg was written behind the run's
    // records, which read it again. saveForClosing: the closing saves,
    // committed, before the sync at closing.
    WindowSync(diary::frmMain &window, std::filesystem::path setFolder, history::SetHistory &history,
               sync::SyncRun &run, ui::Prompts &prompts,
               std::function<void(const std::filesystem::path &)> settingsFileChanged,
               std::function<void()> saveForClosing);

    // The opening step, once the window is in sight: 同期 enabled or not,
    // the sync at opening when it is chosen (asked once), then the conflicts
    // left pending. Reading the repository's config may wait for libgit2 to
    // load.
    void atOpening();
    // 同期 enabled while a remote is set and no sync runs.
    void refreshMenuItem();
    void refreshMenuItem(const Result<sync::SyncSettings> &settings);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncNow();
    // True when the close is to wait for a sync.
    bool syncAtClosing();
    void syncEnded(const Result<sync::SyncOutcome> &outcome);
    void showChanges(const sync::SyncOutcome &outcome);
    // Every pending conflict in its window, one after another.
    void askConflicts(const std::vector<std::filesystem::path> &conflicts);
    void askConflict(const std::filesystem::path &relative);
    // The shown entry's edits reach its file first; false when that failed.
    bool saveShownEntry();
    void rereadShownEntry();

    diary::frmMain &m_window;
    std::filesystem::path m_setFolder;
    history::SetHistory &m_history;
    sync::SyncRun &m_run;
    ui::Prompts &m_prompts;
    std::function<void(const std::filesystem::path &)> m_settingsFileChanged;
    std::function<void()> m_saveForClosing;
    bool m_closingSyncDone = false;
    bool m_closeAfterSync = false;
};

}  // namespace vorendel::app
