#pragma once

#include "EveryMonth.h"
#include "SitePages.h"
#include "base/Result.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace vorendel::output {

// One run of the site's files, in the order they are sent: the pictures of
// the month pages being sent, then those pages, then index.html, then
// atom.xml last, so that nothing that has landed links to a file that has
// not. needs: a page waits for its pictures of the run, the index and the
// feed for every month page of the run (see upload::UploadJob::needs).
struct SitePublication {
    std::vector<QString> files;
    std::map<QString, std::vector<QString>> needs;
};

// Which of the given files of the set folder are to be sent (new, or
// differing from the upload record), in the order given.
using FilesToSend = std::function<Result<std::vector<QString>>(const std::vector<QString> &)>;

// The run for the months whose pages were written (a failed month is left
// out): the pages toSend keeps, the pictures of those months that toSend
// keeps, and index.html and atom.xml when they exist and toSend keeps them.
Result<SitePublication> sitePublication(const std::filesystem::path &setFolder,
                                        const std::vector<RenderedMonth> &months, const FilesToSend &toSend);

}  // namespace vorendel::output
