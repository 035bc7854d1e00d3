#pragma once

#include "settings/FormatSettings.h"
#include "settings/FtpSettings.h"
#include "sets/SetLock.h"
#include "workspace/Workspace.h"

#include <QString>

#include <filesystem>

namespace vorendel::text {
class SaveRecorder;
}

namespace vorendel::workspace {

// The program-wide state of one run: the folder beside the program, the
// chosen set and its settings in memory.
//
// One object for the whole run, made by main and living until the program
// ends. Each part has one owner, the only code that changes it; everything
// else reads it, and a window is given a copy of what it shows and hands
// the edited record back to the owner instead of writing here itself.
struct ProgramState {
    // Set by main from the program folder chosen at start, then only read.
    std::filesystem::path ProgramFolder;
    // Where a new set's QH.default is read from; empty: the program folder.
    // Set by main with ProgramFolder, then only read.
    std::filesystem::path defaultsFolder;

    // The set chosen in the set list: set by start-up (startUp), once for
    // each choice, and read-only once the main window opens.
    QString SetName;
    // Set with FormatSettings and keepFormatSettingsFile by takeOpenedSet,
    // when start-up has opened the set; then only read.
    std::filesystem::path SetFolder;

    // Owned by the main window's wiring from the opening on: it stores what
    // the format settings window hands back on OK. The entry editor writes
    // one flag of it, AutoCreate, from the main window's menu switch; the
    // closing steps write the record to QH.cfg.
    settings::FormatSettings FormatSettings;
    // QH.cfg exists but could not be read at start: it is left as it is at
    // closing, rather than replaced by the start values. Set by takeOpenedSet.
    bool keepFormatSettingsFile = false;

    // Owned by the main window's wiring: read from FTP.cfg and the keyring at
    // the opening, replaced by what an FTP settings window hands back on OK
    // (and then applied to the transfer control and the Upload item), and
    // kept again at closing.
    settings::FtpSettings FtpSettings;
    // Held from the opening of the set to the end of the run, so that no
    // other copy of the program opens the same set meanwhile. Taken by
    // start-up (openSetForThisCopy) and released only when the run ends.
    sets::SetLock setFolderLock;
    // The set's history, told of each save point: set by the main window's
    // wiring for as long as it lives; none before and after.
    text::SaveRecorder *saveRecorder = nullptr;

    // Takes what opening the set gave: its folder and its format settings.
    void takeOpenedSet(const OpenedSet &opened)
    {
        SetFolder = opened.SetFolder;
        FormatSettings = opened.FormatSettings;
        keepFormatSettingsFile = opened.formatSettingsUnreadable;
    }
};

}  // namespace vorendel::workspace
