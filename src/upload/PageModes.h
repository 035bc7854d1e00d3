#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vorendel::upload {

// A page replaced on the server keeps the permission bits of the page it
// replaces: the part file it is stored under is new, and would otherwise
// take the server's mode for new files (often 0600, which visitors' web
// servers refuse to serve). These read the old page's mode from what a
// server tells of it.

// Whether a line of the reply to FEAT offers MLST (" MLST type*;size*;...").
bool offersMlst(const QByteArray &featureLine);

// The UNIX.mode fact of a line of the reply to MLST (" type=file;UNIX.mode=0644; p.html"),
// fact names in any case; nothing when the line has none.
std::optional<int> mlstMode(const QByteArray &factLine);

// A listing in the long form of ls -l ("-rw-r--r--  1 u g  4 May  1 10:00 name"),
// as FTP's LIST and SFTP's directory listing give it.
struct ListedPage {
    bool listed = false;      // a line for a plain file of that name is there
    std::optional<int> mode;  // its permission bits, when its first column reads as such
};
ListedPage listedPage(const QByteArray &listing, const QString &name);

}  // namespace vorendel::upload
