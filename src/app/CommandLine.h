#pragma once

#include <QString>

#include <filesystem>
#include <optional>

namespace vorendel::app {

inline constexpr int ExitUsage = 2;  // the command line itself is wrong

// A backup asked for on the command line, done with no window.
struct BackupCommand {
    // --backup SET: a backup of the set (a name of the program folder's
    // sets, or a set folder's path).
    std::optional<QString> backupSet;
    // --restore-backup SOURCE NAME: the set NAME brought back from its backup at SOURCE.
    std::optional<QString> restoreSource;
    QString restoreName;
    bool any() const { return backupSet || restoreSource; }
    bool operator==(const BackupCommand &) const = default;
};

// What the program's command line asks for.
struct CommandLine {
    bool help = false;
    bool version = false;
    // --folder DIR: the program folder of this run, as typed.
    std::optional<std::filesystem::path> folder;
    BackupCommand backup;
    // --sync SET: the set (a name or a set folder's path) brought in step
    // with its remote, with no window.
    std::optional<QString> syncSet;
    bool operator==(const CommandLine &) const = default;
};

// The command line read, or what is wrong with it.
struct ParsedCommandLine {
    CommandLine line;
    // The first thing wrong, in the words the terminal shows; empty when
    // the line can be followed.
    QString mistake;
    explicit operator bool() const { return mistake.isEmpty(); }
};

// What is wrong with the command line, unless it asks for help or the
// version, which are answered whatever else it holds.
ParsedCommandLine parseCommandLine(int argc, const char *const *argv);

// The usage, in Japanese or in English.
QString usageText(bool japanese);
QString versionText();

// Answers on the terminal what needs no window: the help, the version, or
// what is wrong with the command line (with the usage, in Japanese when the
// terminal's locale is Japanese). Returns the exit
// code then; nothing when the program is to start.
std::optional<int> answerOnTerminal(const ParsedCommandLine &parsed);

}  // namespace vorendel::app
