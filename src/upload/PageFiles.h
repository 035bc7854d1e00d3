#pragma once

#include <QStringList>

#include <filesystem>

namespace vorendel::upload {

// The names (no folder part) of the files in folder whose names match
// "*.html", as a file list shows them: sorted, without hidden files or
// folders, the pattern compared regardless of case. Empty when the folder
// cannot be listed.
QStringList htmlFilesIn(const std::filesystem::path &folder);

}  // namespace vorendel::upload
