#pragma once

#include "workspace/ProgramFolder.h"

#include <filesystem>
#include <optional>

namespace vorendel::ui {
class Prompts;
}

namespace vorendel::app {

// The facts of this run: the program's own folder and whether it can be
// written, the install's folders, XDG_DATA_HOME, HOME (or the account's
// home folder where HOME is unset) and --folder.
workspace::ProgramFolderFacts factsOfThisRun(const std::optional<std::filesystem::path> &folderOption);

// The program folder of this run, made when it is missing. When it cannot be
// had the person is told why, in a box and on standard error, and nothing is
// returned: the program then ends without a window.
std::optional<workspace::ProgramFolderChoice> openProgramFolder(const workspace::ProgramFolderFacts &facts,
                                                                ui::Prompts &prompts);

}  // namespace vorendel::app
