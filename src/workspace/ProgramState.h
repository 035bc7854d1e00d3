#pragma once

#include "settings/FormatSettings.h"
#include "settings/FtpSettings.h"
#include "sets/SetLock.h"

#include <QString>

#include <filesystem>

namespace vorendel::workspace {

// The program-wide state of one run: the folder beside the program, the
// chosen set and its settings in memory.
struct ProgramState {
    std::filesystem::path ProgramFolder;
    // Where a new set's QH.default is read from; empty: the program folder.
    std::filesystem::path DefaultsFolder;
    QString SetName;
    std::filesystem::path SetFolder;
    settings::FormatSettings FormatSettings;
    // QH.cfg exists but could not be read at start: it is left as it is at
    // closing, rather than replaced by the start values.
    bool KeepFormatSettingsFile = false;
    settings::FtpSettings FtpSettings;
    // Held from the opening of the set to the end of the run, so that no
    // other copy of the program opens the same set meanwhile.
    sets::SetLock SetFolderLock;
};

}  // namespace vorendel::workspace
