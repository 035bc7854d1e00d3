#pragma once

#include "base/Result.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace vorendel::app {

inline constexpr int ExitUsage = 2;  // the command line itself is wrong

// What the program's command line asks for.
struct CommandLine {
    bool Help = false;
    bool Version = false;
    // --folder DIR: the program folder of this run, as typed.
    std::optional<std::filesystem::path> Folder;
    bool operator==(const CommandLine &) const = default;
};

// Fails with what is wrong with the command line, unless it asks for help
// or the version, which are answered whatever else it holds.
Result<CommandLine> ParseCommandLine(int argc, const char *const *argv);

QString UsageText();
QString VersionText();

// Answers on the terminal what needs no window: the help, the version, or
// what is wrong with the command line (with the usage). Returns the exit
// code then; nothing when the program is to start.
std::optional<int> AnswerOnTerminal(const Result<CommandLine> &parsed);

}  // namespace vorendel::app
