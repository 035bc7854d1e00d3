#pragma once

#include "base/Result.h"
#include "history/GitHandles.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <utility>

namespace vorendel::backup {

// What libgit2 said of its last failure on this thread, as a backup's
// failure.
Failure gitFailure();

// The set repository: the .git inside the set folder itself, never one of a
// folder around it. NoHistory (the set folder's path) when there is none.
Result<history::RepositoryHandle> openSetRepository(const std::filesystem::path &setFolder);

// The set repository with its own config file (.git/config), where the
// settings of a set's backup and sync are kept (the vorendel.* keys and
// their remotes). libgit2 must be set up while it lives.
struct SetConfig {
    history::RepositoryHandle repository;
    history::ConfigHandle config;
};
Result<SetConfig> openSetConfig(const std::filesystem::path &setFolder);

// Hands the set's repository and config to `use`, with libgit2 set up for
// as long, and gives what `use` gives (a Result or a Status); a repository
// that cannot be opened gives its failure.
template <typename Use>
auto withSetConfig(const std::filesystem::path &setFolder, Use use)
    -> decltype(use(std::declval<const SetConfig &>()))
{
    const history::GitLibrary git;
    const Result<SetConfig> opened = openSetConfig(setFolder);
    if (!opened)
        return opened.failure();
    return use(opened.value());
}

// The URL of the set repository's remote of that name; empty when it has
// none.
QString remoteUrl(git_repository &repository, const char *name);

// Points the remote of that name at the URL (made when it is missing), or
// removes it for none. True when a URL other than the one it had is set.
Result<bool> placeRemote(git_repository &repository, const char *name, const std::optional<QString> &url);

}  // namespace vorendel::backup
