#pragma once

#include "RenderArguments.h"

namespace vorendel::output::cli {

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;  // a month, the set folder or QH.cfg failed
inline constexpr int ExitUsage = 2;    // the command line itself is wrong

// Renders the months the arguments name: the name of each page written goes
// to standard output, every failure to standard error, and every month that
// can be rendered is, whatever failed before it. A command line that could
// not be parsed is reported with the usage text.
int runRenderCommand(const RenderArguments &arguments);

}  // namespace vorendel::output::cli
