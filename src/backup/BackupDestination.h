#pragma once

#include "base/Result.h"

#include <QString>

#include <optional>

namespace vorendel::backup {

// Where a set's versions are backed up to: the set repository's git remote
// named "backup".
enum class DestinationKind {
    Folder,  // another disk, a USB stick: a bare repository there, made on first use
    Ssh,     // ssh://user@host[:port]/path: a bare repository on a server, over SSH
    Https,   // https://host/path: a hosted repository, with a token kept in the keyring
};

struct Destination {
    DestinationKind kind = DestinationKind::Folder;
    // As the remote keeps it: the folder's absolute path, or the address
    // without any password or token.
    QString url;
    // A token typed into an https:// address ("https://user:token@host/..."),
    // taken out of it for the keyring.
    std::optional<QString> token;
};

// Accepts an absolute folder path or a file:// URL (blanks around it
// ignored; the path kept as written, trailing "/" dropped), ssh:// with a
// host and a path, https:// with a host. Anything else fails with
// BackupDestinationUnusable; the failure never holds what was typed.
Result<Destination> parseDestination(const QString &typed);

// The kind of a remote's URL as the remote keeps it.
DestinationKind destinationKind(const QString &url);

}  // namespace vorendel::backup
