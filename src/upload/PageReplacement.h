#pragma once

#include "upload/ServerUrl.h"

#include <QByteArrayList>
#include <QString>

#include <optional>

namespace vorendel::upload {

// A visitor must never see half a page: the SEND stores the file under a
// temporary name beside the page and then renames it over the page. These
// are the names and the commands that libcurl runs after the transfer
// (CURLOPT_POSTQUOTE); a failed transfer never reaches them, so the earlier
// page stays as it was.

// The hidden name a page is stored under until it is complete. A name
// with a folder ("200404/3-1.jpg", a picture in its month folder) keeps
// the folder and hides the file in it.
QString temporaryPageName(const QString &remoteName);

// The name without its folder: what the file is called in the folder the
// upload's CWD went into.
QString remoteFileName(const QString &remoteName);

// FTP: RNFR and RNTO in the directory of the transfer (the file's own
// folder, by bare names). SFTP: the old page
// removed first (servers following the SFTP draft refuse to rename over a
// file; its absence is no failure), then the rename, both by paths from the
// login directory or, for an absolute directory, from the root. With the
// mode of the page replaced, the temporary file is given it first (FTP SITE
// CHMOD, SFTP chmod), so the page is never seen with another; a refusal of
// that is no failure of the page.
QByteArrayList pageReplacementCommands(const Server &server, const QString &directory, const QString &remoteName,
                                       std::optional<int> mode = std::nullopt);

// The command that removes a file of that directory: FTP DELE of the bare
// name, sent once the directory is selected; SFTP rm by its whole path.
QByteArray pageRemovalCommand(const Server &server, const QString &directory, const QString &name);

}  // namespace vorendel::upload
