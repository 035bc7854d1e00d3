#include "sync/SyncSettings.h"

#include "backup/SetRepository.h"
#include "credentials/CredentialStore.h"

namespace vorendel::sync {
namespace {

constexpr char AtOpenCloseKey[] = "vorendel.syncAtOpenClose";

}  // namespace

Result<SyncSettings> readSyncSettings(const std::filesystem::path &setFolder)
{
    const history::GitLibrary git;
    Result<history::RepositoryHandle> opened = backup::openSetRepository(setFolder);
    if (!opened)
        return opened.failure();
    const history::RepositoryHandle repository = std::move(opened).value();
    Result<history::ConfigHandle> configured = backup::localConfig(*repository);
    if (!configured)
        return configured.failure();
    const history::ConfigHandle config = std::move(configured).value();
    SyncSettings settings;
    git_remote *remote = nullptr;
    if (git_remote_lookup(&remote, repository.get(), SyncRemoteName) == 0) {
        const history::RemoteHandle kept(remote);
        settings.remote = QString::fromUtf8(git_remote_url(remote));
    }
    int always = 0;
    if (git_config_get_bool(&always, config.get(), AtOpenCloseKey) == 0)
        settings.atOpenClose = always ? SyncAtOpenClose::Always : SyncAtOpenClose::Never;
    return settings;
}

Status writeSyncSettings(const std::filesystem::path &setFolder, const std::optional<backup::Destination> &remote,
                         SyncAtOpenClose atOpenClose)
{
    const history::GitLibrary git;
    Result<history::RepositoryHandle> opened = backup::openSetRepository(setFolder);
    if (!opened)
        return opened.failure();
    const history::RepositoryHandle repository = std::move(opened).value();
    Result<history::ConfigHandle> configured = backup::localConfig(*repository);
    if (!configured)
        return configured.failure();
    const history::ConfigHandle config = std::move(configured).value();
    git_repository *repo = repository.get();
    git_remote *found = nullptr;
    const bool hadRemote = git_remote_lookup(&found, repo, SyncRemoteName) == 0;
    const history::RemoteHandle kept(found);
    const QByteArray oldUrl = hadRemote ? QByteArray(git_remote_url(found)) : QByteArray();
    if (!remote) {
        if (hadRemote && git_remote_delete(repo, SyncRemoteName) != 0)
            return backup::gitFailure();
    } else if (remote->url.toUtf8() != oldUrl) {
        const QByteArray url = remote->url.toUtf8();
        git_remote *made = nullptr;
        if (hadRemote ? git_remote_set_url(repo, SyncRemoteName, url.constData()) != 0
                      : git_remote_create(&made, repo, SyncRemoteName, url.constData()) != 0)
            return backup::gitFailure();
        git_remote_free(made);
    }
    if (atOpenClose == SyncAtOpenClose::Ask) {
        if (const int removed = git_config_delete_entry(config.get(), AtOpenCloseKey);
            removed != 0 && removed != GIT_ENOTFOUND)
            return backup::gitFailure();
    } else if (git_config_set_bool(config.get(), AtOpenCloseKey, atOpenClose == SyncAtOpenClose::Always) != 0) {
        return backup::gitFailure();
    }
    return Status::success();
}

QString syncTokenKey(const std::filesystem::path &setFolder)
{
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
