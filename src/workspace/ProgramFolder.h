#pragma once

#include "base/Result.h"

#include <filesystem>
#include <optional>

namespace vorendel::workspace {

inline constexpr const char *UserProgramFolderName = "Vorendel";

// What decides where this run's diaries live. The caller reads them from the
// system (the program's location, the environment, the command line), so the
// choice itself can be tried on any folders.
struct ProgramFolderFacts {
    // The folder of the program file.
    std::filesystem::path programDirectory;
    // Whether this process can make files in programDirectory.
    bool programDirectoryWritable = false;
    // Where a system install puts its programs (/usr/bin). Never a program
    // folder, even for root, who can write there.
    std::filesystem::path systemProgramDirectory;
    // Where a system install puts its QH.default (/usr/share/vorendel).
    std::filesystem::path installedDataFolder;
    // $XDG_DATA_HOME and $HOME as found; empty when unset.
    std::filesystem::path xdgDataHome;
    std::filesystem::path home;
    // The folder given with --folder, as typed.
    std::optional<std::filesystem::path> folderOption;
};

struct ProgramFolderChoice {
    // Holds SetList.txt and every set folder; may not exist yet.
    std::filesystem::path folder;
    // The folder whose QH.default a new set copies.
    std::filesystem::path defaultsFolder;
    bool operator==(const ProgramFolderChoice &) const = default;
};

// The program folder: the folder given with --folder; else the program's
// own folder while it is writable (a portable install, a copy on a USB
// stick); else $XDG_DATA_HOME/Vorendel, by default ~/.local/share/Vorendel.
// QH.default is read from the program folder when it holds one, else from
// beside the program, else from the installed data folder. Fails only when
// no folder can be named: no --folder, a folder that cannot be written, and
// neither XDG_DATA_HOME nor HOME an absolute path.
Result<ProgramFolderChoice> chooseProgramFolder(const ProgramFolderFacts &facts);

// Makes the folder when it is missing, with any missing folder above it,
// each readable by its owner only (diaries are private). Fails when it
// cannot be made or is there as something other than a folder.
Status makeProgramFolder(const std::filesystem::path &folder);

// Removes the temporary files that saves killed half-way left in the
// program folder (text::removeLeftovers), at every start: a save clears
// only the folder it writes to, and SetList.txt, whose save leaves them
// here, is not written again while the list stays the same. The person's
// own files and the set folders are not touched.
void removeProgramFolderLeftovers(const std::filesystem::path &folder);

// Whether this process can make files in the folder (its effective user and
// groups, the file system's read-only state); false for anything that is
// not a folder.
bool isWritableFolder(const std::filesystem::path &folder);

}  // namespace vorendel::workspace
