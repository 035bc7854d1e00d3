/*
 * Fills a preview folder with symbolic links to the items of the set folder, so that a page there
 * finds them beside it; the previewed page's name is left free, and failed links are passed over.
 */
#include "output/PreviewFolder.h"

namespace vorendel::output {
namespace fs = std::filesystem;

void linkSetFolderInto(const fs::path &setFolder, const fs::path &previewFolder, const QString &previewedPage)
{
    const fs::path skipped = previewedPage.toStdString();
    std::error_code error;
    for (const fs::directory_entry &item : fs::directory_iterator(setFolder, error)) {
        const fs::path name = item.path().filename();
        if (name == skipped)
            continue;
        std::error_code linkError;
        fs::create_symlink(item.path(), previewFolder / name, linkError);
    }
}

}  // namespace vorendel::output
