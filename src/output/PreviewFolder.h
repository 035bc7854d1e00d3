#pragma once

#include <QString>

#include <filesystem>

namespace vorendel::output {

// Makes a preview's folder look like the set folder to a browser: a symbolic
// link to every file and folder of the set folder but the page previewed, so
// the page's relative links (a style sheet, pictures, the other months'
// pages) reach what they reach from the set. Links that cannot be made are
// left out: the page itself shows all the same. Removing the preview folder
// removes the links, never what they point to.
void linkSetFolderInto(const std::filesystem::path &setFolder, const std::filesystem::path &previewFolder,
                       const QString &previewedPage);

}  // namespace vorendel::output
