#pragma once

#include "app/CommandLine.h"

#include <optional>

namespace vorendel::app {

// --sync SET, answered on the terminal with no window: 0 when the set is in
// step with its remote; 1 with the reason on standard error otherwise, the
// days in conflict listed there too (their local text stays in the file,
// the other in the history, and the window asks at the next opening).
// Nothing when the command line does not ask for it. The set's lock is
// taken for the sync, so a running copy that has the set open is never
// raced. A host key known_hosts does not list is refused, never asked about.
std::optional<int> runSyncCommand(const CommandLine &line);

}  // namespace vorendel::app
