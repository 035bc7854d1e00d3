#pragma once

#include "backup/BackupDestination.h"
#include "base/Result.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace vorendel::credentials {
class CredentialStore;
}

namespace vorendel::sync {

// The set repository's remote that a sync fetches from and pushes to: the
// diary's copy that the other machines share. Plain git: `git remote -v`
// in the set folder shows it, and `git remote add origin URL` sets it.
inline constexpr char SyncRemoteName[] = "origin";

// Whether the set is synchronised when it is opened and when it is closed
// (vorendel.syncAtOpenClose): asked once while it is unset.
enum class SyncAtOpenClose { Ask, Always, Never };

struct SyncSettings {
    QString remote;  // the remote "origin"'s URL; empty when none is set
    SyncAtOpenClose atOpenClose = SyncAtOpenClose::Ask;
};

// The settings of the set repository in the set folder; NoHistory (the set
// folder's path) when the folder is no repository.
Result<SyncSettings> readSyncSettings(const std::filesystem::path &setFolder);

// Sets the remote "origin" (removes it for none) and the choice for opening
// and closing. A token the remote carried is not written here.
Status writeSyncSettings(const std::filesystem::path &setFolder, const std::optional<backup::Destination> &remote,
                         SyncAtOpenClose atOpenClose);

// The keyring's key of a set's sync token.
QString syncTokenKey(const std::filesystem::path &setFolder);
// The token of an https:// remote from the keyring (nothing when it holds
// none); nothing for the other kinds, without asking the keyring.
Result<std::optional<QString>> syncToken(const std::filesystem::path &setFolder, const QString &remote,
                                         const credentials::CredentialStore &store);

}  // namespace vorendel::sync
