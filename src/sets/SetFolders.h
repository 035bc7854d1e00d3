#pragma once

#include "base/Result.h"

#include <QString>

#include <filesystem>

namespace vorendel::sets {

// The folder of a set, always directly inside the program folder. Only
// usable names (isUsableSetName) have one; for others nothing is touched.
std::filesystem::path setFolderPath(const std::filesystem::path &programFolder, const QString &name);

// True when the set's folder exists as a real folder (a link does not count).
bool setFolderExists(const std::filesystem::path &programFolder, const QString &name);

// Moves the set's folder with everything in it to the new name. Refused when
// a file or folder of the new name exists already.
Status renameSetFolder(const std::filesystem::path &programFolder, const QString &oldName,
                         const QString &newName);

// Deletes the set's folder with everything in it. A read-only file inside is
// not forced: the folder is then left whole and the failure names the file.
// Links inside are removed as links; what they point to is never touched.
Status deleteSetFolder(const std::filesystem::path &programFolder, const QString &name);

}  // namespace vorendel::sets
