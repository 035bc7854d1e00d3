/*
 * Picks the folder a run keeps its diaries in, from facts the caller hands in, and prepares it on
 * disk. chooseProgramFolder settles the folder first, then looks for the defaults file with that
 * folder as the first candidate. Choosing only looks at the disk; makeProgramFolder creates what
 * is missing, so the chosen folder may still be absent between the two.
 */
#include "workspace/ProgramFolder.h"

#include "text/PrivateFolder.h"
#include "text/TextFile.h"
#include "workspace/Workspace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace vorendel::workspace {
namespace fs = std::filesystem;

namespace {

bool isSameFolder(const fs::path &a, const fs::path &b)
{
    if (a.empty() || b.empty())
        return false;
    std::error_code error;
    // Compares what the paths lead to and not their spelling, so a symbolic link to the system
    // folder counts as that folder. An error gives false.
    return fs::equivalent(a, b, error);
}

bool isPortable(const ProgramFolderFacts &facts)
{
    return facts.programDirectoryWritable && !isSameFolder(facts.programDirectory, facts.systemProgramDirectory);
}

// $XDG_DATA_HOME, or ~/.local/share where it is unset; a relative path does
// not count, as the base directory rules say.
std::optional<fs::path> userDataFolder(const ProgramFolderFacts &facts)
{
    if (facts.xdgDataHome.is_absolute())
        return facts.xdgDataHome;
    if (facts.home.is_absolute())
        return facts.home / ".local" / "share";
    return std::nullopt;
}

bool holdsDefaults(const fs::path &folder)
{
    std::error_code error;
    return !folder.empty() && fs::exists(folder / DefaultSettingsFileName, error);
}

fs::path defaultsFolderFor(const fs::path &folder, const ProgramFolderFacts &facts)
{
    for (const fs::path &candidate : {folder, facts.programDirectory, facts.installedDataFolder})
        if (holdsDefaults(candidate))
            return candidate;
    // None holds one: the person is told about the program folder's, where
    // one of their own would be read.
    return folder;
}

Result<fs::path> folderFor(const ProgramFolderFacts &facts)
{
    if (facts.folderOption) {
        std::error_code error;
        // A relative folder is taken from the current directory: ../d typed in /home/me becomes
        // /home/d. The option wins without any look at whether it can be written.
        fs::path absolute = fs::absolute(*facts.folderOption, error);
        if (error)
            return fileFailure(Problem::FolderOptionUnresolved, *facts.folderOption, error.value());
        return absolute.lexically_normal();
    }
    if (isPortable(facts))
        return facts.programDirectory;
    if (const std::optional<fs::path> data = userDataFolder(facts))
        return *data / UserProgramFolderName;
    return problemFailure(Problem::NoProgramFolder);
}

}  // namespace

Result<ProgramFolderChoice> chooseProgramFolder(const ProgramFolderFacts &facts)
{
    Result<fs::path> folder = folderFor(facts);
    if (!folder)
        return folder.failure();
    return ProgramFolderChoice{folder.value(), defaultsFolderFor(folder.value(), facts)};
}

Status makeProgramFolder(const fs::path &folder)
{
    std::vector<fs::path> missing;
    std::error_code error;
    // Walks up to the first level that exists: with only /a there, /a/b/c collects /a/b/c, then
    // /a/b. The root is its own parent, so without the break a root that cannot be found would
    // loop forever.
    for (fs::path level = folder; !level.empty() && !fs::exists(level, error); level = level.parent_path()) {
        missing.push_back(level);
        if (level == level.parent_path())
            break;
    }
    // Outermost first, since a folder needs its parent. EEXIST passes because another process may
    // have made the level since the walk; the check below still refuses something that is not a
    // folder.
    for (auto level = missing.rbegin(); level != missing.rend(); ++level)
        if (Status made = text::makePrivateFolder(*level); !made && made.failure().systemError != EEXIST)
            return made;
    if (!fs::is_directory(folder, error))
        return systemFailure(folder, ENOTDIR);
    return Status::success();
}

void removeProgramFolderLeftovers(const fs::path &folder)
{
    text::removeLeftovers(folder);
}

bool isWritableFolder(const fs::path &folder)
{
    std::error_code error;
    // Making a file in a folder takes search permission as well as write, hence both bits.
    return fs::is_directory(folder, error) && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace vorendel::workspace
