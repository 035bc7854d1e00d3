#include "app/ManualPage.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace vorendel::app {

std::filesystem::path manualPagePath(const std::filesystem::path &programDirectory,
                                     const std::filesystem::path &installedDataFolder)
{
    const std::filesystem::path besideProgram = programDirectory / ManualFileName;
    std::error_code ignored;
    if (std::filesystem::exists(besideProgram, ignored))
        return besideProgram;
    return installedDataFolder / ManualFileName;
}

void openManualPage(QWidget &owner, const std::filesystem::path &page)
{
    // The desktop opens the file in its browser. The owner is the window a
    // box would stand over, should the page not open.
    (void)owner;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page.string())));
}

}  // namespace vorendel::app
