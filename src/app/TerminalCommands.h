#pragma once

#include "app/CommandLine.h"

#include <QString>

#include <cstdio>
#include <filesystem>
#include <optional>

namespace vorendel::app {

// What the commands that run on a set with no window have in common.

// The text and a line's end on the stream, in the terminal's encoding; the
// exit code back, so a command ends with what it told.
int tell(FILE *stream, const QString &text, int exitCode);

// The set a command names: a set folder's path as given (a name has no
// "/"), or the folder of the set of that name in the program folder.
std::filesystem::path setFolderOf(const QString &set, const std::filesystem::path &programFolder);

// The program folder of this run, or nothing when there is none to use,
// with the reason told on standard error (the command then ends with 1).
std::optional<std::filesystem::path> commandProgramFolder(const CommandLine &line);

}  // namespace vorendel::app
