#pragma once

#include "app/CommandLine.h"

#include <optional>

namespace vorendel::app {

// --backup and --restore-backup, answered on the terminal with no window:
// the exit code (0 done; 1 with the reason on standard error), or nothing
// when the command line asks for neither. A host key known_hosts does not
// list is refused here, never asked about.
std::optional<int> runBackupCommand(const CommandLine &line);

}  // namespace vorendel::app
