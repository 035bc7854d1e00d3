#pragma once

#include <QString>

#include <filesystem>
#include <map>
#include <vector>

namespace vorendel::upload {

// The server of a transfer and who logs in there.
struct ServerLogin {
    QString url;
    QString userName;  // empty: anonymous
    QString password;  // kept only for the transfer; never logged, never put into a URL
};

// What one upload sends and where: the pages of one set folder, each by a
// change to the directory, then the page under its own name.
struct UploadJob {
    ServerLogin server;
    QString directory;                // FtpSettings.Directory, sent as it is
    std::filesystem::path setFolder;  // the folder that holds the pages
    std::vector<QString> pages;       // names in the set folder ("200404.html", "200404/3-1.jpg"); also the names on the server
    // One page as UploadFile sends it: a request that cannot start ends the
    // upload. Otherwise a run of several pages (the changed months),
    // each after its progress line, a failed page not stopping the others.
    bool onePage = true;
    // The files of the run that must have landed before a file is sent
    // (a month page: its pictures; the index and the feed: the month pages),
    // so that no file on the server links to one that is not there. A file
    // whose needs did not all land is passed by without a line.
    std::map<QString, std::vector<QString>> needs;
};

// How an upload ended.
struct UploadOutcome {
    std::vector<QString> landed;  // the pages on the server now, in order
    // A failure was reported as its own line ("!!!"): the upload ends with a beep.
    bool failureReported = false;
};

}  // namespace vorendel::upload
