/*
 * Picks the manual's path by looking on disk, and hands a given page to the shared page opener.
 */
#include "app/ManualPage.h"

#include "ui/PageOpener.h"

namespace vorendel::app {

std::filesystem::path manualPagePath(const std::filesystem::path &programDirectory,
                                     const std::filesystem::path &installedDataFolder)
{
    const std::filesystem::path besideProgram = programDirectory / ManualFileName;
    // Given an error code, the test does not throw; a failed look counts as no manual there.
    std::error_code ignored;
    if (std::filesystem::exists(besideProgram, ignored))
        return besideProgram;
    return installedDataFolder / ManualFileName;
}

void openManualPage(QWidget &owner, const std::filesystem::path &page, ui::Prompts &prompts)
{
    ui::openPage(&owner, page, prompts);
}

}  // namespace vorendel::app
