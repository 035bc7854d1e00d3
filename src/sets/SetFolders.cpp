/*
 * Finds, renames and deletes the folder that belongs to a set name. Rename and delete turn away
 * unusable names before they use a path, and report either a Problem or an errno with the path it
 * concerns. Deletion first walks the whole folder for a read-only file and removes only when the
 * walk ended without an error and found none.
 */
#include "SetFolders.h"

#include "SetName.h"
#include "text/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace vorendel::sets {
namespace fs = std::filesystem;

namespace {

// The first file under `folder` that is read-only, or an empty path. The
// set's history (.git) is not looked into: git makes its objects read-only
// itself, and they go with the set.
fs::path firstReadOnlyFile(const fs::path &folder, std::error_code &error)
{
    // The error is tested before the iterator, so a step that fails ends the walk and the caller
    // sees an error, not "nothing found".
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        // Only the .git directly inside the set folder is skipped; one deeper down is walked like
        // any other folder.
        if (it.depth() == 0 && it->path().filename() == ".git") {
            it.disable_recursion_pending();
            continue;
        }
        struct stat info {};
        // lstat judges a link as itself, so a link to a read-only file does not count. Only the
        // owner's write bit matters: 0444 stops here, 0644 does not.
        if (::lstat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0)
            return it->path();
    }
    return {};
}

}  // namespace

fs::path setFolderPath(const fs::path &programFolder, const QString &name)
{
    // The name is not checked here, and an absolute one would replace programFolder altogether;
    // callers test isUsableSetName first.
    return programFolder / name.toStdString();
}

bool setFolderExists(const fs::path &programFolder, const QString &name)
{
    if (!isUsableSetName(name))
        return false;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(setFolderPath(programFolder, name), error);
    return !error && fs::is_directory(status);
}

Status renameSetFolder(const fs::path &programFolder, const QString &oldName, const QString &newName)
{
    if (!isUsableSetName(oldName) || !isUsableSetName(newName))
        return problemFailure(Problem::SetNameNoFolder);
    const fs::path from = setFolderPath(programFolder, oldName);
    const fs::path to = setFolderPath(programFolder, newName);
    // RENAME_NOREPLACE: never merge into, or replace, a folder that is there already.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        return systemFailure(errno == EEXIST ? to : from, errno);
    return Status::success();
}

Status deleteSetFolder(const fs::path &programFolder, const QString &name)
{
    if (!setFolderExists(programFolder, name))
        return problemFailure(Problem::SetFolderMissing);
    const fs::path folder = setFolderPath(programFolder, name);
    std::error_code error;
    // Must come before remove_all: unlinking asks for write permission on the folder, not on the
    // file, so a 0444 file would go without an error.
    const fs::path readOnly = firstReadOnlyFile(folder, error);
    if (error)
        return systemFailure(folder, error.value());
    if (!readOnly.empty())
        return systemFailure(readOnly, EACCES);
    fs::remove_all(folder, error);
    if (error)
        return systemFailure(folder, error.value());
    return Status::success();
}

}  // namespace vorendel::sets
