/*
 * Holds undecided conflicts as refs in the set repository and turns the person's choice into the
 * bytes of the file. A relative path and its ref name convert into each other, so the refs
 * themselves are the list and no other record has to be kept in step. conflictTexts reads both
 * sides, writeChosenText puts the choice into the file and settleConflict drops the ref; that
 * comes last, so a stop in between leaves the conflict listed.
 */
#include "sync/SyncConflicts.h"

#include "history/Commits.h"
#include "history/GitHandles.h"
#include "sync/SyncGit.h"
#include "text/TextFile.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>

namespace vorendel::sync {
namespace fs = std::filesystem;

namespace {

using history::ReferenceHandle;

// A ref's part may not start with "."; ".vorendel-pins" becomes "%2Evorendel-pins".
QByteArray refNameOf(const fs::path &relative)
{
    QByteArray name = ConflictRefPrefix;
    bool first = true;
    for (const fs::path &part : relative) {
        QByteArray piece = QByteArray::fromStdString(part.string());
        if (piece.startsWith('.'))
            piece = "%2E" + piece.mid(1);
        name += (first ? "" : "/") + piece;
        first = false;
    }
    return name;
}

fs::path pathOfRef(const QByteArray &name)
{
    fs::path relative;
    // sizeof counts the prefix's closing zero byte, hence the minus one.
    for (QByteArray piece : name.mid(qsizetype(sizeof(ConflictRefPrefix) - 1)).split('/')) {
        if (piece.startsWith("%2E"))
            piece = '.' + piece.mid(3);
        relative /= piece.toStdString();
    }
    return relative;
}

Result<history::RepositoryHandle> openSet(const fs::path &setFolder)
{
    return history::openRepository(setFolder);
}

}  // namespace

Status recordConflict(git_repository *repository, const fs::path &relative, const git_oid &remoteCommit)
{
    git_reference *made = nullptr;
    const QByteArray name = refNameOf(relative);
    // The 1 forces the write: a file that conflicts again before it is decided has its ref moved
    // to the version given now, where an unforced create would fail on the existing name.
    if (git_reference_create(&made, repository, name.constData(), &remoteCommit, 1, "vorendel: sync conflict") != 0)
        return syncGitFailure();
    git_reference_free(made);
    return Status::success();
}

Result<std::vector<fs::path>> pendingConflicts(const fs::path &setFolder)
{
    const history::GitLibrary git;
    Result<history::RepositoryHandle> repository = openSet(setFolder);
    if (!repository)
        return repository.failure();
    git_reference_iterator *raw = nullptr;
    if (git_reference_iterator_new(&raw, repository.value().get()) != 0)
        return syncGitFailure();
    const history::ReferenceIteratorHandle iterator(raw);
    std::vector<fs::path> paths;
    const char *name = nullptr;
    while (git_reference_next_name(&name, iterator.get()) == 0) {
        // The name belongs to the iterator and holds only until its next step, so it is copied.
        const QByteArray refName(name);
        if (refName.startsWith(ConflictRefPrefix))
            paths.push_back(pathOfRef(refName));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

Result<ConflictTexts> conflictTexts(const fs::path &setFolder, const fs::path &relative)
{
    const history::GitLibrary git;
    Result<history::RepositoryHandle> repository = openSet(setFolder);
    if (!repository)
        return repository.failure();
    ConflictTexts texts{relative, std::nullopt, std::nullopt};
    Result<history::SavedBytes> local = history::savedBytesOf(setFolder / relative);
    if (!local)
        return local.failure();
    texts.local = std::move(local).value();
    git_object *found = nullptr;
    // Git's commit:path form, such as refs/vorendel/conflicts/202404/03.qhs:202404/03.qhs. Only
    // the ref half has a leading dot escaped; the tree knows the file by its real name.
    const QByteArray revision = refNameOf(relative) + ":" + QByteArray::fromStdString(relative.generic_string());
    const int looked = git_revparse_single(&found, repository.value().get(), revision.constData());
    if (looked == 0) {
        const std::unique_ptr<git_object, history::GitFree<git_object, git_object_free>> object(found);
        if (git_object_type(found) == GIT_OBJECT_BLOB) {
            const auto *blob = reinterpret_cast<git_blob *>(found);
            // Copied, since the blob's bytes go when the object is freed at the end of this block.
            texts.remote = QByteArray(static_cast<const char *>(git_blob_rawcontent(blob)),
                                      static_cast<qsizetype>(git_blob_rawsize(blob)));
        }
    } else if (looked != GIT_ENOTFOUND) {
        // A path not found is no failure: remote stays empty, which stands for a removed file.
        return syncGitFailure();
    }
    return texts;
}

bool canKeepBoth(const fs::path &relative)
{
    // Only an entry's texts can stand one under the other: the settings
    // files and a day's pictures are one or the other.
    return relative.has_parent_path() && relative.extension() == ".qhs";
}

std::optional<QByteArray> chosenText(const ConflictTexts &texts, ConflictChoice choice)
{
    switch (choice) {
    case ConflictChoice::KeepLocal:
        return texts.local;
    case ConflictChoice::KeepRemote:
        return texts.remote;
    case ConflictChoice::KeepBoth:
        break;
    }
    // Where both cannot stand together, KeepBoth falls back to the local text, or to the remote
    // one when the local file is gone. An empty text still counts as a text here; only a missing
    // one does not.
    if (!canKeepBoth(texts.path) || !texts.local || !texts.remote)
        return texts.local ? texts.local : texts.remote;
    // Local "a" and remote "b" give "a", "----" and "b" on three lines; an empty local text gets
    // no blank line before the separator.
    QByteArray both = *texts.local;
    if (!both.isEmpty() && !both.endsWith("\r\n"))
        both += "\r\n";
    return both + BothTextsSeparator + *texts.remote;
}

Result<bool> writeChosenText(const fs::path &setFolder, const ConflictTexts &texts, ConflictChoice choice)
{
    const std::optional<QByteArray> chosen = chosenText(texts, choice);
    // Compared with the text conflictTexts read, not with the file anew. Two missing texts are
    // equal as well, so keeping a local removal writes nothing.
    if (chosen == texts.local)
        return false;
    const fs::path file = setFolder / texts.path;
    if (!chosen) {
        std::error_code error;
        // remove returns false without an error for a file already gone, which is as good as
        // removed.
        if (!fs::remove(file, error) && error)
            return systemFailure(file, error.value());
        return true;
    }
    std::error_code error;
    // The month's folder may be gone along with its entries; one that exists is no error.
    fs::create_directories(file.parent_path(), error);
    if (error)
        return systemFailure(file.parent_path(), error.value());
    if (Status written = text::writeBytes(file, *chosen); !written)
        return written.failure();
    return true;
}

Status settleConflict(const fs::path &setFolder, const fs::path &relative)
{
    const history::GitLibrary git;
    Result<history::RepositoryHandle> repository = openSet(setFolder);
    if (!repository)
        return repository.failure();
    const QByteArray name = refNameOf(relative);
    // A ref already gone counts as settled, so settling twice does no harm.
    const int removed = git_reference_remove(repository.value().get(), name.constData());
    if (removed != 0 && removed != GIT_ENOTFOUND)
        return syncGitFailure();
    return Status::success();
}

}  // namespace vorendel::sync
