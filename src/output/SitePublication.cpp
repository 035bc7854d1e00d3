/*
 * Builds one upload run by putting three kinds of question to toSend: once for the written month
 * pages, once for the pictures of each page it keeps, and once for the index and feed found on
 * disk. The first failure, from toSend or from reading a month's pictures, ends the work, and no
 * partial run is returned.
 */
#include "output/SitePublication.h"

#include "output/PagePictures.h"

#include <algorithm>

namespace vorendel::output {
namespace fs = std::filesystem;

Result<SitePublication> sitePublication(const fs::path &setFolder, const std::vector<RenderedMonth> &months,
                                        const FilesToSend &toSend)
{
    std::vector<QString> written;
    for (const RenderedMonth &month : months)
        if (month.outcome)
            written.push_back(month.pageName);
    const Result<std::vector<QString>> pages = toSend(written);
    if (!pages)
        return pages.failure();

    SitePublication run;
    std::vector<QString> pictures;
    for (const RenderedMonth &month : months) {
        if (std::ranges::find(pages.value(), month.pageName) == pages.value().end())
            continue;
        const Result<std::vector<QString>> shown = picturesOfMonth(setFolder, month.Month.Year, month.Month.Month);
        if (!shown)
            return shown.failure();
        const Result<std::vector<QString>> changed = toSend(shown.value());
        if (!changed)
            return changed.failure();
        for (const QString &picture : changed.value()) {
            // A picture shown by two months enters the run once, yet both pages get it in needs,
            // so each waits for it.
            if (std::ranges::find(pictures, picture) == pictures.end())
                pictures.push_back(picture);
            run.needs[month.pageName].push_back(picture);
        }
    }
    run.files = pictures;
    run.files.insert(run.files.end(), pages.value().begin(), pages.value().end());

    std::vector<QString> siteFiles;
    // The site's own pages beside the month pages, published when the set
    // folder holds them.
    for (const QString &name : {IndexPageName, FeedName}) {
        std::error_code error;
        if (fs::is_regular_file(setFolder / name.toStdString(), error))
            siteFiles.push_back(name);
    }
    const Result<std::vector<QString>> site = toSend(siteFiles);
    if (!site)
        return site.failure();
    for (const QString &name : site.value()) {
        run.files.push_back(name);
        // With no month page in the run there is nothing to wait for, so no entry is made. If
        // 200404.html is sent, needs["index.html"] holds just that name.
        if (!pages.value().empty())
            run.needs[name] = pages.value();
    }
    return run;
}

}  // namespace vorendel::output
