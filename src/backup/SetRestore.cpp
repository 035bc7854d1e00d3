/*
 * Clones a backup into a new set folder and enters the set in the program's list. The name, the
 * source, the list and the target folder are checked before libgit2 is started, so a refusal there
 * leaves nothing to clean up. After the clone the remote is renamed to the one backUpSet looks up,
 * and the name is added to the list last, so a failed clone is not listed.
 */
#include "backup/SetRestore.h"

#include "backup/BackupDestination.h"
#include "backup/BackupSettings.h"
#include "backup/SetRepository.h"
#include "sets/SetFolders.h"
#include "sets/SetList.h"
#include "sets/SetName.h"

#include <system_error>

namespace vorendel::backup {
namespace {

Status cloneInto(const Destination &source, const std::filesystem::path &setFolder, const BackupPeers &peers)
{
    RemoteAccess access(source.url, peers);
    git_clone_options options = GIT_CLONE_OPTIONS_INIT;
    options.fetch_opts.callbacks = access.callbacks();
    git_repository *cloned = nullptr;
    const QByteArray url = source.url.toUtf8();
    if (git_clone(&cloned, url.constData(), setFolder.c_str(), &options) != 0)
        return access.refusal() ? *access.refusal() : gitFailure();
    const history::RepositoryHandle repository(cloned);
    // Its next backups go back where it came from.
    git_strarray problems{nullptr, 0};
    // git_clone calls the remote "origin" by default. `problems` receives the refspecs libgit2
    // could not rewrite for the new name; they do not count as a failure here.
    if (git_remote_rename(&problems, repository.get(), "origin", BackupRemoteName) != 0)
        return gitFailure();
    git_strarray_dispose(&problems);
    return Status::success();
}

}  // namespace

Status restoreSet(const QString &source, const std::filesystem::path &programFolder, const QString &name,
                  const BackupPeers &peers)
{
    if (Status usable = sets::checkSetName(name); !usable)
        return usable;
    // An empty name that passed the check above still cannot name a folder.
    if (name.isEmpty())
        return problemFailure(Problem::SetNameNoFolder);
    const Result<Destination> parsed = parseDestination(source);
    if (!parsed)
        return parsed.failure();
    const Result<sets::SetList> read = sets::readSetList(programFolder);
    if (!read)
        return read.failure();
    sets::SetList list = read.value();
    const std::filesystem::path setFolder = sets::setFolderPath(programFolder, name);
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is missing also counts as
    // taken.
    if (list.contains(name) || std::filesystem::exists(std::filesystem::symlink_status(setFolder, error)))
        return fileFailure(Problem::SetExists, setFolder);
    if (parsed.value().kind == DestinationKind::Folder &&
        !std::filesystem::is_directory(std::filesystem::path(parsed.value().url.toStdString()), error))
        return fileFailure(Problem::BackupDestinationGone, parsed.value().url.toStdString());

    const history::GitLibrary git;
    if (Status cloned = cloneInto(parsed.value(), setFolder, peers); !cloned) {
        // The folder did not exist at the check above, so what is removed here is what the clone
        // left, including one whose remote could not be renamed.
        std::filesystem::remove_all(setFolder, error);
        return cloned;
    }
    list.insert(name);
    return sets::writeSetList(programFolder, list);
}

}  // namespace vorendel::backup
