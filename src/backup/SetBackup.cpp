/*
 * Pushes a set's branches and tags to its backup destination without overwriting versions the set
 * does not know. The local refs are gathered first, then the settings are read and a folder
 * destination is made ready. Over one connection the destination's refs are then compared with the
 * set's, and the push follows only when none of them holds something the set lacks. The time of
 * the backup is written last, so a run that failed leaves the earlier time in place.
 */
#include "backup/SetBackup.h"

#include "backup/BackupSettings.h"
#include "backup/SetRepository.h"

#include <QByteArrayList>
#include <QString>

#include <system_error>

namespace vorendel::backup {
namespace {

struct LocalRef {
    QByteArray name;
    git_oid target;
};

// The branches and tags of the set, each with what it points at.
Result<std::vector<LocalRef>> refsToBackUp(git_repository &repository)
{
    git_reference_iterator *iterator = nullptr;
    if (git_reference_iterator_glob_new(&iterator, &repository, "refs/*") != 0)
        return gitFailure();
    const history::ReferenceIteratorHandle kept(iterator);
    std::vector<LocalRef> refs;
    git_reference *reference = nullptr;
    while (git_reference_next(&reference, iterator) == 0) {
        const history::ReferenceHandle held(reference);
        const QByteArray name = git_reference_name(reference);
        // A symbolic ref has no target id of its own, so it is passed over before
        // git_reference_target is read. The id is copied into the list because it belongs to the
        // reference, which is freed at the end of this turn.
        if (git_reference_type(reference) != GIT_REFERENCE_DIRECT ||
            !(name.startsWith("refs/heads/") || name.startsWith("refs/tags/")))
            continue;
        refs.push_back({name, *git_reference_target(reference)});
    }
    return refs;
}

// The URL travels in the failure's path, where the messages look for it, even when it is not a
// folder.
Failure destinationFailure(Problem problem, const QString &url)
{
    return fileFailure(problem, std::filesystem::path(url.toStdString()));
}

// A folder destination as it stands: made on first use, gone when the
// set was backed up before and the folder is not there.
Status prepareFolder(const QString &url, bool backedUpBefore, git_repository &set)
{
    std::error_code error;
    const std::filesystem::path folder(url.toStdString());
    const bool exists = std::filesystem::exists(folder, error);
    const bool empty = exists && std::filesystem::is_directory(folder, error) &&
                       std::filesystem::is_empty(folder, error);
    // Something is already there; whether it is a usable repository shows when libgit2 connects to
    // it.
    if (exists && !empty)
        return Status::success();
    // An empty folder counts as gone too once the set has been backed up, as an empty mount point
    // may be all that is left of a drive. On a first backup just the last folder is made: for
    // /media/usb/backup, /media/usb must exist.
    if (backedUpBefore || !std::filesystem::is_directory(folder.parent_path(), error))
        return destinationFailure(Problem::BackupDestinationGone, url);
    git_repository *made = nullptr;
    if (git_repository_init(&made, folder.c_str(), 1) != 0)
        return gitFailure();
    const history::RepositoryHandle bare(made);
    // A clone of the backup checks out the set's own branch.
    git_reference *head = nullptr;
    // HEAD is looked up without being resolved, so its branch name can be read. A detached HEAD
    // has no symbolic target, and the new repository then keeps its default.
    if (git_reference_lookup(&head, &set, "HEAD") == 0) {
        const history::ReferenceHandle kept(head);
        if (const char *branch = git_reference_symbolic_target(head))
            git_repository_set_head(bare.get(), branch);
    }
    return Status::success();
}

// True when the destination's ref holds nothing the set lacks: the same
// version, or one the set's version came from.
bool setHasAll(git_repository &repository, const git_oid &remote, const std::vector<LocalRef> &refs,
               const char *name)
{
    // With the remote at version 3 and the set at version 5 made from it, the answer is true; with
    // the remote at a version the set has never seen, the ancestry query gives an error instead of
    // 1, so false. Equality is tested apart because a commit is not its own descendant.
    for (const LocalRef &ref : refs) {
        if (ref.name != name)
            continue;
        return git_oid_equal(&ref.target, &remote) || git_graph_descendant_of(&repository, &ref.target, &remote) == 1;
    }
    // A ref only the destination has: what it holds must be in the set.
    git_odb *odb = nullptr;
    if (git_repository_odb(&odb, &repository) != 0)
        return false;
    const history::OdbHandle kept(odb);
    return git_odb_exists(odb, &remote) == 1;
}

// A refusal from our own callbacks says more than libgit2's general error, so it goes first.
Failure connectionFailure(const RemoteAccess &access)
{
    return access.refusal() ? *access.refusal() : gitFailure();
}

}  // namespace

Status backUpSet(const std::filesystem::path &setFolder, const BackupPeers &peers, const QDateTime &now)
{
    // Declared before the handles, so it is destroyed after them: they must be freed while libgit2
    // is still set up.
    const history::GitLibrary git;
    Result<history::RepositoryHandle> opened = openSetRepository(setFolder);
    if (!opened)
        return opened.failure();
    const history::RepositoryHandle held = std::move(opened).value();
    git_repository &repository = *held;
    const Result<std::vector<LocalRef>> refs = refsToBackUp(repository);
    if (!refs)
        return refs.failure();
    if (refs.value().empty())
        return fileFailure(Problem::NoHistory, setFolder);
    const Result<BackupSettings> settings = readBackupSettings(setFolder);
    if (!settings)
        return settings.failure();
    if (settings.value().destination.isEmpty())
        return problemFailure(Problem::BackupDestinationNotSet);
    const QString url = settings.value().destination;
    // Must come before connecting, which needs a repository to open.
    if (destinationKind(url) == DestinationKind::Folder) {
        if (Status ready = prepareFolder(url, settings.value().lastBackup.has_value(), repository); !ready)
            return ready;
    }

    git_remote *found = nullptr;
    if (git_remote_lookup(&found, &repository, BackupRemoteName) != 0)
        return gitFailure();
    const history::RemoteHandle remote(found);
    RemoteAccess access(url, peers);
    const git_remote_callbacks callbacks = access.callbacks();
    if (git_remote_connect(remote.get(), GIT_DIRECTION_PUSH, &callbacks, nullptr, nullptr) != 0)
        return connectionFailure(access);
    const git_remote_head **heads = nullptr;
    size_t headCount = 0;
    if (git_remote_ls(&heads, &headCount, remote.get()) != 0)
        return gitFailure();
    // Names ending in "^{}" are the peeled form of annotated tags, not refs of their own, and
    // would find no match in the set.
    for (size_t i = 0; i < headCount; ++i) {
        const QByteArray name = heads[i]->name;
        if ((name.startsWith("refs/heads/") || name.startsWith("refs/tags/")) && !name.endsWith("^{}") &&
            !setHasAll(repository, heads[i]->oid, refs.value(), heads[i]->name))
            return destinationFailure(Problem::BackupDiverged, url);
    }

    QByteArrayList mappings;
    for (const LocalRef &ref : refs.value())
        mappings.append(ref.name + ':' + ref.name);  // never "+": nothing is forced over
    // The pointers lead into the byte arrays of `mappings`, so that list must stay unchanged until
    // the push is over. One entry reads "refs/heads/main:refs/heads/main".
    std::vector<char *> mappingPointers;
    for (QByteArray &mapping : mappings)
        mappingPointers.push_back(mapping.data());
    const git_strarray mappingArray{mappingPointers.data(), mappingPointers.size()};
    git_push_options options = GIT_PUSH_OPTIONS_INIT;
    options.callbacks = callbacks;
    if (git_remote_push(remote.get(), &mappingArray, &options) != 0)
        return connectionFailure(access);
    // git_remote_push can succeed although the destination turned down a single ref, so the
    // callback's note is looked at as well.
    if (const QByteArray &rejection = access.rejection(); !rejection.isEmpty()) {
        // The destination moved on between the look and the push.
        if (rejection.contains("fast-forward") || rejection.contains("fetch first"))
            return destinationFailure(Problem::BackupDiverged, url);
        return peerFailure(Problem::BackupFailed, QString::fromUtf8(rejection));
    }
    return recordBackupTime(setFolder, now);
}

}  // namespace vorendel::backup
