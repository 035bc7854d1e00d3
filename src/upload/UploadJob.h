#pragma once

#include <QString>

#include <filesystem>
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
    std::vector<QString> pages;       // names without folder part; also the names on the server
    // One page as UploadFile sends it: a request that cannot start ends the
    // upload. Otherwise a run of several pages (the changed months),
    // each after its progress line, a failed page not stopping the others.
    bool onePage = true;
};

// How an upload ended.
struct UploadOutcome {
    std::vector<QString> landed;  // the pages on the server now, in order
    // A failure was reported as its own line ("!!!"): the upload ends with a beep.
    bool failureReported = false;
};

}  // namespace vorendel::upload
