#include "backup/SetRepository.h"

namespace vorendel::backup {

Failure gitFailure()
{
    return history::gitPeerFailure(Problem::BackupFailed);
}

Result<history::RepositoryHandle> openSetRepository(const std::filesystem::path &setFolder)
{
    git_repository *repository = nullptr;
    const int opened = git_repository_open_ext(&repository, setFolder.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr);
    if (opened == GIT_ENOTFOUND)
        return fileFailure(Problem::NoHistory, setFolder);
    if (opened != 0)
        return gitFailure();
    return history::RepositoryHandle(repository);
}

Result<history::ConfigHandle> localConfig(git_repository &repository)
{
    git_config *all = nullptr;
    if (git_repository_config(&all, &repository) != 0)
        return gitFailure();
    const history::ConfigHandle levels(all);
    git_config *local = nullptr;
    if (git_config_open_level(&local, all, GIT_CONFIG_LEVEL_LOCAL) != 0)
        return gitFailure();
    return history::ConfigHandle(local);
}

}  // namespace vorendel::backup
