/*
 * Opens the repository inside a set folder and gives access to its local config and its remotes.
 * The functions expect libgit2 to be set up by the caller, as withSetConfig does, and hand their
 * results out in owning handles. openSetConfig builds on openSetRepository and passes its failure
 * on unchanged, so a folder without a repository is NoHistory there too.
 */
#include "backup/SetRepository.h"

namespace vorendel::backup {

Failure gitFailure()
{
    return history::gitPeerFailure(Problem::BackupFailed);
}

Result<history::RepositoryHandle> openSetRepository(const std::filesystem::path &setFolder)
{
    git_repository *repository = nullptr;
    // Without NO_SEARCH libgit2 would climb to the parent folders and could open a repository that
    // merely contains the set folder.
    const int opened = git_repository_open_ext(&repository, setFolder.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr);
    if (opened == GIT_ENOTFOUND)
        return fileFailure(Problem::NoHistory, setFolder);
    if (opened != 0)
        return gitFailure();
    return history::RepositoryHandle(repository);
}

namespace {

// The repository's own config file, of the config of every level.
Result<history::ConfigHandle> localConfig(git_repository &repository)
{
    // The combined config also covers the user's and the system's files. Taking the local level
    // keeps reads from picking up values set there, and writes inside this repository.
    git_config *all = nullptr;
    if (git_repository_config(&all, &repository) != 0)
        return gitFailure();
    const history::ConfigHandle levels(all);
    git_config *local = nullptr;
    if (git_config_open_level(&local, all, GIT_CONFIG_LEVEL_LOCAL) != 0)
        return gitFailure();
    return history::ConfigHandle(local);
}

}  // namespace

Result<SetConfig> openSetConfig(const std::filesystem::path &setFolder)
{
    Result<history::RepositoryHandle> opened = openSetRepository(setFolder);
    if (!opened)
        return opened.failure();
    history::RepositoryHandle repository = std::move(opened).value();
    Result<history::ConfigHandle> configured = localConfig(*repository);
    if (!configured)
        return configured.failure();
    return SetConfig{std::move(repository), std::move(configured).value()};
}

// Any failed lookup gives the empty string, not just a missing remote. The URL is converted before
// the handle frees the remote that owns it.
QString remoteUrl(git_repository &repository, const char *name)
{
    git_remote *remote = nullptr;
    if (git_remote_lookup(&remote, &repository, name) != 0)
        return {};
    const history::RemoteHandle kept(remote);
    return QString::fromUtf8(git_remote_url(remote));
}

Result<bool> placeRemote(git_repository &repository, const char *name, const std::optional<QString> &url)
{
    git_remote *found = nullptr;
    const bool hadRemote = git_remote_lookup(&found, &repository, name) == 0;
    // `found` stays null when the lookup failed, and the handle then has nothing to free.
    const history::RemoteHandle kept(found);
    const QByteArray oldUrl = hadRemote ? QByteArray(git_remote_url(found)) : QByteArray();
    if (!url) {
        if (hadRemote && git_remote_delete(&repository, name) != 0)
            return gitFailure();
        return false;
    }
    const QByteArray newUrl = url->toUtf8();
    // An unchanged URL leaves the config untouched. An empty URL where there is no remote also
    // ends here, since both sides are empty.
    if (newUrl == oldUrl)
        return false;
    git_remote *made = nullptr;
    if (hadRemote ? git_remote_set_url(&repository, name, newUrl.constData()) != 0
                  : git_remote_create(&made, &repository, name, newUrl.constData()) != 0)
        return gitFailure();
    // `made` is still null when an existing remote was changed; git_remote_free accepts that.
    git_remote_free(made);
    return true;
}

}  // namespace vorendel::backup
