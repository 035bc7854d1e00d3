/*
 * Keeps a set's remote and its choice for opening and closing in the repository's own git config,
 * and looks up the token in the credential store. Reading and writing both work inside
 * backup::withSetConfig, which hands the callback the repository and its config.
 */
#include "sync/SyncSettings.h"

#include "backup/SetRepository.h"
#include "credentials/CredentialStore.h"

namespace vorendel::sync {
namespace {

constexpr char AtOpenCloseKey[] = "vorendel.syncAtOpenClose";

}  // namespace

Result<SyncSettings> readSyncSettings(const std::filesystem::path &setFolder)
{
    return backup::withSetConfig(setFolder, [](const backup::SetConfig &set) -> Result<SyncSettings> {
        SyncSettings settings;
        settings.remote = backup::remoteUrl(*set.repository, SyncRemoteName);
        int always = 0;
        // An entry that is unset or cannot be read as a boolean leaves the default, Ask.
        if (git_config_get_bool(&always, set.config.get(), AtOpenCloseKey) == 0)
            settings.atOpenClose = always ? SyncAtOpenClose::Always : SyncAtOpenClose::Never;
        return settings;
    });
}

Status writeSyncSettings(const std::filesystem::path &setFolder, const std::optional<backup::Destination> &remote,
                         SyncAtOpenClose atOpenClose)
{
    return backup::withSetConfig(setFolder, [&](const backup::SetConfig &set) -> Status {
        git_config *const config = set.config.get();
        // Only the URL is taken from the destination.
        const std::optional<QString> url = remote ? std::optional<QString>(remote->url) : std::nullopt;
        // The remote goes first: if it cannot be placed, the stored choice stays as it was.
        if (Result<bool> placed = backup::placeRemote(*set.repository, SyncRemoteName, url); !placed)
            return placed.failure();
        // A boolean has no third value, so Ask is stored as no entry at all; deleting one that is
        // not there is fine.
        if (atOpenClose == SyncAtOpenClose::Ask) {
            if (const int removed = git_config_delete_entry(config, AtOpenCloseKey);
                removed != 0 && removed != GIT_ENOTFOUND)
                return backup::gitFailure();
        } else if (git_config_set_bool(config, AtOpenCloseKey, atOpenClose == SyncAtOpenClose::Always) != 0) {
            return backup::gitFailure();
        }
        return Status::success();
    });
}

QString syncTokenKey(const std::filesystem::path &setFolder)
{
    // The suffix keeps the token apart from the set's password in the same store.
    return credentials::setPasswordKey(setFolder) + QStringLiteral("#sync");
}

Result<std::optional<QString>> syncToken(const std::filesystem::path &setFolder, const QString &remote,
                                         const credentials::CredentialStore &store)
{
    if (remote.isEmpty() || backup::destinationKind(remote) != backup::DestinationKind::Https)
        return std::optional<QString>();
    return store.read(syncTokenKey(setFolder));
}

}  // namespace vorendel::sync
