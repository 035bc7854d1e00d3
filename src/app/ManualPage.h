#pragma once

#include <filesystem>

class QWidget;

namespace vorendel::ui {
class Prompts;
}

namespace vorendel::app {

// The file name of the manual shipped with the program (UTF-8 HTML).
inline constexpr const char *ManualFileName = "manual.html";

// The manual beside the program (a build, a portable install), or where a
// system install puts it, in its shared data folder.
std::filesystem::path manualPagePath(const std::filesystem::path &programDirectory,
                                     const std::filesystem::path &installedDataFolder);

// Opens the manual in the browser as HTML出力 opens a page; a box over the
// owner names it when no browser opens.
void openManualPage(QWidget &owner, const std::filesystem::path &page, ui::Prompts &prompts);

}  // namespace vorendel::app
