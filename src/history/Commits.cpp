/*
 * Keeps a diary set's files in a git repository through libgit2, byte for byte. prepareRepository
 * opens or makes the repository, commitEverything makes the first commit, and commitPath then puts
 * one file at a time straight onto HEAD's trees, leaving the index behind. updateIndex brings the
 * index up afterwards, and uncommittedPaths finds where folder, index and HEAD disagree.
 * Throughout, a file that is gone is an empty optional, while one that cannot be read is a
 * failure.
 */
#include "history/Commits.h"

#include "history/DiaryPaths.h"
#include "history/IndexFile.h"
#include "history/WorkingTreeScan.h"
#include "text/TextFile.h"

#include <QByteArray>

#include <git2/sys/commit.h>
#include <git2/sys/odb_backend.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vorendel::history {
namespace fs = std::filesystem;

namespace {

// Author and committer: git's own configuration (user.name, user.email),
// or else a name of the program's own, so a machine without one still keeps
// its history.
Result<SignatureHandle> signatureFor(git_repository *repository, const fs::path &gitFolder)
{
    // git_signature_default fails when the name or the email is not configured, and the fallback
    // takes over on that or another error. Both calls allocate the signature, which the returned
    // handle then owns.
    git_signature *signature = nullptr;
    if (git_signature_default(&signature, repository) == 0)
        return SignatureHandle(signature);
    if (git_signature_now(&signature, "Vorendel", "vorendel@localhost") == 0)
        return SignatureHandle(signature);
    return gitFailure(gitFolder);
}

// The file's bytes, or nothing when it is gone.
Result<std::optional<QByteArray>> keptBytes(const fs::path &path)
{
    Result<QByteArray> bytes = text::readBytes(path);
    if (bytes)
        return std::optional<QByteArray>(std::move(bytes).value());
    // Only ENOENT counts as gone. A file that is there but cannot be read, say for its
    // permissions, stays a failure; taken as gone, it would drop out of the next version as if it
    // had been deleted.
    if (bytes.failure().problem == Problem::System && bytes.failure().systemError == ENOENT)
        return std::optional<QByteArray>();
    return bytes.failure();
}

// Written from the bytes themselves: no filter, no line-end conversion.
Result<git_oid> writeBlob(git_repository *repository, const QByteArray &bytes, const fs::path &gitFolder)
{
    git_oid id;
    if (git_blob_create_from_buffer(&id, repository, bytes.constData(), static_cast<size_t>(bytes.size())) != 0)
        return gitFailure(gitFolder);
    return id;
}

// The index entry of a file as it stands: git status then sees it unchanged
// without reading it again.
Result<git_index_entry> indexEntry(const fs::path &setFolder, const std::string &relative, const git_oid &blob)
{
    struct stat facts {};
    if (::stat((setFolder / relative).c_str(), &facts) != 0)
        return systemFailure(setFolder / relative, errno);
    git_index_entry entry{};
    entry.ctime.seconds = static_cast<int32_t>(facts.st_ctim.tv_sec);
    entry.ctime.nanoseconds = static_cast<uint32_t>(facts.st_ctim.tv_nsec);
    entry.mtime.seconds = static_cast<int32_t>(facts.st_mtim.tv_sec);
    entry.mtime.nanoseconds = static_cast<uint32_t>(facts.st_mtim.tv_nsec);
    entry.dev = static_cast<uint32_t>(facts.st_dev);
    entry.ino = static_cast<uint32_t>(facts.st_ino);
    entry.mode = GIT_FILEMODE_BLOB;
    entry.uid = facts.st_uid;
    entry.gid = facts.st_gid;
    entry.file_size = static_cast<uint32_t>(facts.st_size);
    entry.id = blob;
    // Borrowed, not copied: relative must outlive the returned entry, until git_index_add has made
    // its own copy.
    entry.path = relative.c_str();
    return entry;
}

// Settles that git stores the files as they are: line-end conversion off, the attributes and
// ignore files in place. prepareRepository runs it each time, so a setting already false and files
// already there are not written again.
Status setUpByteForByte(git_repository *repository, const fs::path &setFolder)
{
    const fs::path gitFolder = gitFolderPath(setFolder);
    git_config *all = nullptr;
    if (git_repository_config(&all, repository) != 0)
        return gitFailure(gitFolder);
    ConfigHandle allLevels(all);
    git_config *own = nullptr;
    // Read at the repository's own level: a user's global core.autocrlf is neither taken for the
    // set's answer nor changed, and the local value overrides it.
    if (git_config_open_level(&own, all, GIT_CONFIG_LEVEL_LOCAL) != 0)
        return gitFailure(gitFolder);
    ConfigHandle local(own);
    int autocrlf = 1;
    if (git_config_get_bool(&autocrlf, local.get(), "core.autocrlf") != 0 || autocrlf != 0)
        if (git_config_set_bool(local.get(), "core.autocrlf", 0) != 0)
            return gitFailure(gitFolder);
    const std::pair<std::string_view, QByteArray> files[] = {{GitAttributesFileName, gitAttributesText()},
                                                             {GitIgnoreFileName, gitIgnoreText()}};
    for (const auto &[name, bytes] : files) {
        std::error_code error;
        if (fs::exists(setFolder / name, error))
            continue;
        if (Status written = text::writeBytes(setFolder / name, bytes); !written)
            return written;
    }
    return Status::success();
}

Result<TreeHandle> treeOf(git_repository *repository, const git_oid &id, const fs::path &gitFolder)
{
    git_tree *tree = nullptr;
    if (git_tree_lookup(&tree, repository, &id) != 0)
        return gitFailure(gitFolder);
    return TreeHandle(tree);
}

// Puts the blob into the tree being built under the name, or takes the
// name out when there is no blob.
Status placeInTree(git_treebuilder *builder, const std::string &name, const std::optional<git_oid> &blob,
                   git_filemode_t mode, const fs::path &gitFolder)
{
    if (blob) {
        if (git_treebuilder_insert(nullptr, builder, name.c_str(), &*blob, mode) != 0)
            return gitFailure(gitFolder);
    } else if (git_treebuilder_get(builder, name.c_str()) && git_treebuilder_remove(builder, name.c_str()) != 0) {
        return gitFailure(gitFolder);
    }
    return Status::success();
}

Result<std::optional<git_oid>> blobOfFile(git_repository *repository, const fs::path &path, const fs::path &gitFolder)
{
    Result<std::optional<QByteArray>> bytes = keptBytes(path);
    if (!bytes)
        return bytes.failure();
    if (!bytes.value())
        return std::optional<git_oid>();
    Result<git_oid> blob = writeBlob(repository, *bytes.value(), gitFolder);
    if (!blob)
        return blob.failure();
    return std::optional<git_oid>(blob.value());
}

}  // namespace

fs::path gitFolderPath(const fs::path &setFolder)
{
    return setFolder / ".git";
}

namespace {

// New objects are written with zlib's fastest level: a hundred years' root
// tree is some 40 KB, written at every save, and the default level spends
// most of a commit's time squeezing its ids, which do not squeeze. Any git
// reads them alike. The repository's own loose store stays for reading.
Status writeObjectsFast(git_repository *repository, const fs::path &setFolder)
{
    git_odb *rawOdb = nullptr;
    if (git_repository_odb(&rawOdb, repository) != 0)
        return gitFailure(gitFolderPath(setFolder));
    const OdbHandle odb(rawOdb);
    git_odb_backend *fast = nullptr;
    const std::string objects = (gitFolderPath(setFolder) / "objects").string();
    if (git_odb_backend_loose(&fast, objects.c_str(), 1, 0, 0, 0) != 0)
        return gitFailure(gitFolderPath(setFolder));
    // Above the default stores (1 and 2): the first that writes is asked first.
    if (git_odb_add_backend(odb.get(), fast, 10) != 0) {
        // The object store owns the backend once it is added; after a failed add it is still this
        // function's to free.
        fast->free(fast);
        return gitFailure(gitFolderPath(setFolder));
    }
    return Status::success();
}

}  // namespace

Result<RepositoryHandle> openRepository(const fs::path &setFolder)
{
    git_repository *repository = nullptr;
    // Without searching upwards: a set folder lying inside some other repository must not be taken
    // for a part of it.
    if (git_repository_open_ext(&repository, setFolder.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) != 0)
        return gitFailure(gitFolderPath(setFolder));
    RepositoryHandle handle(repository);
    if (Status fast = writeObjectsFast(handle.get(), setFolder); !fast)
        return fast.failure();
    return handle;
}

Result<RepositoryHandle> prepareRepository(const fs::path &setFolder)
{
    std::error_code error;
    RepositoryHandle repository;
    // When it cannot be told whether .git is there, opening is tried and reports the trouble; a
    // new repository is made only when .git is known to be absent.
    if (fs::exists(gitFolderPath(setFolder), error) || error) {
        Result<RepositoryHandle> opened = openRepository(setFolder);
        if (!opened)
            return opened.failure();
        repository = std::move(opened).value();
    } else {
        git_repository *made = nullptr;
        // 0 makes a repository with a working tree, .git beside the diary's files. Its HEAD names
        // a branch without commits, so hasCommits answers false until commitEverything has run.
        if (git_repository_init(&made, setFolder.c_str(), 0) != 0)
            return gitFailure(gitFolderPath(setFolder));
        repository.reset(made);
        if (Status fast = writeObjectsFast(repository.get(), setFolder); !fast)
            return fast.failure();
    }
    if (Status ready = setUpByteForByte(repository.get(), setFolder); !ready)
        return ready.failure();
    return repository;
}

Result<bool> hasCommits(git_repository *repository)
{
    // libgit2 answers 1 for a HEAD without commits, 0 for one with commits and a negative number
    // for an error: 1 gives false, 0 gives true.
    const int unborn = git_repository_head_unborn(repository);
    if (unborn < 0)
        return gitFailure(git_repository_path(repository));
    return unborn == 0;
}

// Makes the first commit from the files in the set folder. It names no parent, and libgit2 refuses
// such a commit when HEAD's branch already has one, so it is for a repository where hasCommits is
// false.
Status commitEverything(git_repository *repository, const fs::path &setFolder, const QString &message,
                        const Progress &progress)
{
    const fs::path gitFolder = gitFolderPath(setFolder);
    git_index *rawIndex = nullptr;
    if (git_repository_index(&rawIndex, repository) != 0)
        return gitFailure(gitFolder);
    IndexHandle index(rawIndex);
    // Emptied in memory; the index file on disk changes only at the final write, so a failure
    // before that leaves it as it was.
    if (git_index_clear(index.get()) != 0)
        return gitFailure(gitFolder);
    const std::vector<fs::path> paths = diaryPathsIn(setFolder);
    const int total = static_cast<int>(paths.size());
    int done = 0;
    for (const fs::path &path : paths) {
        Result<std::optional<git_oid>> blob = blobOfFile(repository, setFolder / path, gitFolder);
        // A file that cannot be read (whoever shows it says so) waits for
        // the save point that writes it; the others are kept meanwhile.
        if (!blob && blob.problem() != Problem::System)
            return blob.failure();
        if (blob && blob.value()) {
            const std::string relative = path.generic_string();
            Result<git_index_entry> entry = indexEntry(setFolder, relative, *blob.value());
            if (!entry)
                return entry.failure();
            if (git_index_add(index.get(), &entry.value()) != 0)
                return gitFailure(gitFolder);
        }
        // Reported at every 256th file and at the last: 600 files give 256, 512 and 600. Skipped
        // files count too, so the last report comes even when some could not be read; an empty set
        // reports nothing.
        if (progress && (++done % 256 == 0 || done == total))
            progress(done, total);
    }
    git_oid treeId;
    if (git_index_write_tree(&treeId, index.get()) != 0)
        return gitFailure(gitFolder);
    Result<TreeHandle> tree = treeOf(repository, treeId, gitFolder);
    if (!tree)
        return tree.failure();
    Result<SignatureHandle> signature = signatureFor(repository, gitFolder);
    if (!signature)
        return signature.failure();
    git_oid commitId;
    const QByteArray text = message.toUtf8() + '\n';
    if (git_commit_create(&commitId, repository, "HEAD", signature.value().get(), signature.value().get(), nullptr,
                          text.constData(), tree.value().get(), 0, nullptr) != 0)
        return gitFailure(gitFolder);
    if (git_index_write(index.get()) != 0)
        return gitFailure(gitFolder);
    return Status::success();
}

namespace {

RawTreeEntry rawEntry(const QByteArray &tree, const std::string &name)
{
    return rawTreeEntry(tree.constData(), static_cast<std::size_t>(tree.size()), name);
}

std::optional<git_oid> rawEntryId(const QByteArray &tree, const RawTreeEntry &entry)
{
    // A negative idAt marks a name the tree does not hold. Otherwise it is the offset at which the
    // id's 20 raw bytes begin.
    if (entry.idAt < 0)
        return std::nullopt;
    git_oid id;
    git_oid_fromraw(&id, reinterpret_cast<const unsigned char *>(tree.constData() + entry.idAt));
    return id;
}

bool sameIds(const std::optional<git_oid> &a, const std::optional<git_oid> &b)
{
    // Two missing ids are the same, a missing and a present one are not: a pins file in neither
    // the folder nor HEAD is no change, one in just one of them is.
    if (!a || !b)
        return a.has_value() == b.has_value();
    return git_oid_equal(&*a, &*b) != 0;
}

// The file's blob id as git would store it, without writing it.
Result<std::optional<git_oid>> hashOfFile(const fs::path &path)
{
    Result<std::optional<QByteArray>> bytes = keptBytes(path);
    if (!bytes)
        return bytes.failure();
    if (!bytes.value())
        return std::optional<git_oid>();
    git_oid id;
    git_odb_hash(&id, bytes.value()->constData(), static_cast<size_t>(bytes.value()->size()), GIT_OBJECT_BLOB);
    return std::optional<git_oid>(id);
}

}  // namespace

// Takes the contents at this moment. commitPath commits the bytes it is given and does not read
// that file again, so a later change to it stays out of that commit.
Result<SavedBytes> savedBytesOf(const fs::path &path)
{
    return keptBytes(path);
}

// Commits one file on top of HEAD, and the pins file with it if that changed. The path has one
// part (a file at the top) or two (a month folder and its file), and HEAD must have a commit
// already. Bytes without a value take the file out; a result equal to HEAD's tree makes no commit.
// The index is not touched, so uncommittedPaths still lists the path until updateIndex has run for
// it.
Status commitPath(git_repository *repository, const fs::path &setFolder, const fs::path &relative,
                  const SavedBytes &bytes, const QString &message)
{
    const fs::path gitFolder = gitFolderPath(setFolder);
    git_oid headId;
    if (git_reference_name_to_id(&headId, repository, "HEAD") != 0)
        return gitFailure(gitFolder);
    git_commit *rawHead = nullptr;
    if (git_commit_lookup(&rawHead, repository, &headId) != 0)
        return gitFailure(gitFolder);
    const CommitHandle head(rawHead);
    const git_oid rootId = *git_commit_tree_id(head.get());
    git_odb *rawOdb = nullptr;
    if (git_repository_odb(&rawOdb, repository) != 0)
        return gitFailure(gitFolder);
    const OdbHandle odb(rawOdb);
    // HEAD's root tree as its bytes: a hundred years of it is some 1,200
    // months, which a save reads and writes but need not take apart.
    QByteArray root;
    {
        git_odb_object *rawObject = nullptr;
        if (git_odb_read(&rawObject, odb.get(), &rootId) != 0)
            return gitFailure(gitFolder);
        const OdbObjectHandle object(rawObject);
        // A copy of its own, which outlives the object and can be changed in place below.
        root = QByteArray(static_cast<const char *>(git_odb_object_data(object.get())),
                          static_cast<qsizetype>(git_odb_object_size(object.get())));
    }

    std::optional<git_oid> savedBlob;
    if (bytes) {
        Result<git_oid> written = writeBlob(repository, *bytes, gitFolder);
        if (!written)
            return written.failure();
        savedBlob = written.value();
    }
    std::vector<std::string> parts;
    for (const fs::path &part : relative)
        parts.push_back(part.string());
    // For a path a/b, a is the name in the root tree and b the name inside a's tree. For a path x
    // alone, x is the name in the root tree and its blob goes there directly.
    const bool inMonth = parts.size() == 2;
    const std::string &topName = parts.front();
    const RawTreeEntry top = rawEntry(root, topName);

    // The entry at the top that changes: the month's tree, built again from
    // HEAD's with the file placed or taken out, or the file itself.
    std::optional<git_oid> topId = savedBlob;
    if (inMonth) {
        TreeHandle month;
        // month stays empty when HEAD has no such folder, or has a file under that name;
        // git_treebuilder_new then starts from an empty tree.
        if (top.idAt >= 0 && top.folder) {
            Result<TreeHandle> found = treeOf(repository, *rawEntryId(root, top), gitFolder);
            if (!found)
                return found.failure();
            month = std::move(found).value();
        }
        git_treebuilder *rawMonthBuilder = nullptr;
        if (git_treebuilder_new(&rawMonthBuilder, repository, month.get()) != 0)
            return gitFailure(gitFolder);
        const TreeBuilderHandle monthBuilder(rawMonthBuilder);
        if (Status placed = placeInTree(monthBuilder.get(), parts[1], savedBlob, GIT_FILEMODE_BLOB, gitFolder);
            !placed)
            return placed.failure();
        topId.reset();
        // Git keeps no empty folders. When the last file of a month is taken out, the count is 0,
        // topId stays empty, and the month's name leaves the root tree below.
        if (git_treebuilder_entrycount(monthBuilder.get()) > 0) {
            git_oid written;
            if (git_treebuilder_write(&written, monthBuilder.get()) != 0)
                return gitFailure(gitFolder);
            topId = written;
        }
    }

    // The trust decisions travel with the set: they go along with whatever
    // version comes next. Unreadable, they stay as the last version has them.
    const std::string pinsName(PinsFileName);
    bool pinsChanged = false;
    if (relative != PinsFileName) {
        Result<std::optional<git_oid>> pins = hashOfFile(setFolder / PinsFileName);
        if (!pins && pins.problem() != Problem::System)
            return pins.failure();
        pinsChanged = pins && !sameIds(pins.value(), rawEntryId(root, rawEntry(root, pinsName)));
    }

    git_oid treeId;
    // Replacing in place needs a name that is in the root tree already and stays the same kind. A
    // new or removed name changes the length of the bytes, and a file turned folder changes its
    // mode and perhaps its sorting place, so those go through a treebuilder, as does a changed
    // pins file.
    if (!pinsChanged && topId && top.idAt >= 0 && top.folder == inMonth) {
        // The common case: an entry of a month that is there already. Its id
        // is replaced in the bytes of the root tree, which keep their order.
        if (sameIds(topId, rawEntryId(root, top)))
            return Status::success();
        std::memcpy(root.data() + top.idAt, topId->id, GIT_OID_RAWSZ);
        if (git_odb_write(&treeId, odb.get(), root.constData(), static_cast<size_t>(root.size()), GIT_OBJECT_TREE) != 0)
            return gitFailure(gitFolder);
    } else {
        Result<TreeHandle> rootTree = treeOf(repository, rootId, gitFolder);
        if (!rootTree)
            return rootTree.failure();
        git_treebuilder *rawRootBuilder = nullptr;
        if (git_treebuilder_new(&rawRootBuilder, repository, rootTree.value().get()) != 0)
            return gitFailure(gitFolder);
        const TreeBuilderHandle rootBuilder(rawRootBuilder);
        if (Status placed = placeInTree(rootBuilder.get(), topName, topId,
                                        inMonth ? GIT_FILEMODE_TREE : GIT_FILEMODE_BLOB, gitFolder);
            !placed)
            return placed.failure();
        if (pinsChanged) {
            // The hash above stored nothing; the blob has to be written before the tree that names
            // it.
            Result<std::optional<git_oid>> pins = blobOfFile(repository, setFolder / PinsFileName, gitFolder);
            if (!pins)
                return pins.failure();
            if (Status placed = placeInTree(rootBuilder.get(), pinsName, pins.value(), GIT_FILEMODE_BLOB, gitFolder);
                !placed)
                return placed.failure();
        }
        if (git_treebuilder_write(&treeId, rootBuilder.get()) != 0)
            return gitFailure(gitFolder);
        // Taking out a name HEAD does not have gives HEAD's own tree back, and a commit of it
        // would record no change.
        if (git_oid_equal(&treeId, &rootId))
            return Status::success();
    }

    Result<SignatureHandle> signature = signatureFor(repository, gitFolder);
    if (!signature)
        return signature.failure();
    const git_oid *parents[] = {&headId};
    git_oid commitId;
    const QByteArray text = message.toUtf8() + '\n';
    // HEAD's branch moves only if headId is still its tip; if another commit came in between,
    // libgit2 refuses and the call fails instead of leaving that commit out of the history.
    if (git_commit_create_from_ids(&commitId, repository, "HEAD", signature.value().get(), signature.value().get(),
                                   nullptr, text.constData(), &treeId, 1, parents) != 0)
        return gitFailure(gitFolder);
    return Status::success();
}

namespace {

// Whether the index holds HEAD's files exactly: the tree it makes is HEAD's.
// That is the root of the index's cache of its trees, when the cache is
// whole; else the tree made from the index, with the cache for all but the
// months saved to since. Comparing the trees themselves reads all of a
// hundred years' 1,200 months.
bool indexMatchesHead(git_repository *repository, const std::optional<git_oid> &cachedRootTree)
{
    // Each failure below answers false. uncommittedPaths then takes the slower comparison, so a
    // doubt costs time but hides no difference.
    git_oid indexTree;
    if (cachedRootTree) {
        indexTree = *cachedRootTree;
    } else {
        git_index *rawIndex = nullptr;
        if (git_repository_index(&rawIndex, repository) != 0)
            return false;
        const IndexHandle index(rawIndex);
        if (git_index_read(index.get(), 0) != 0 || git_index_write_tree(&indexTree, index.get()) != 0)
            return false;
    }
    git_oid headCommit;
    if (git_reference_name_to_id(&headCommit, repository, "HEAD") != 0)
        return false;
    git_commit *rawHead = nullptr;
    if (git_commit_lookup(&rawHead, repository, &headCommit) != 0)
        return false;
    const CommitHandle head(rawHead);
    return git_oid_equal(&indexTree, git_commit_tree_id(head.get())) != 0;
}

}  // namespace

// Lists the diary paths on which folder, index and HEAD do not agree. The folder is compared with
// the index first; HEAD's files are gone through only if the index makes another tree than HEAD's.
Result<std::vector<fs::path>> uncommittedPaths(git_repository *repository, const fs::path &setFolder)
{
    const Result<IndexFile> index = loadIndex(repository, gitFolderPath(setFolder));
    if (!index)
        return index.failure();
    Result<std::vector<fs::path>> inWorkingTree = filesDifferingFromIndex(repository, setFolder, index.value());
    if (!inWorkingTree)
        return inWorkingTree;
    std::vector<fs::path> paths = std::move(inWorkingTree).value();
    if (indexMatchesHead(repository, index.value().cachedRootTree))
        return paths;
    // HEAD against the index: git's own status, over every tree of HEAD.
    git_status_options options;
    git_status_options_init(&options, GIT_STATUS_OPTIONS_VERSION);
    options.show = GIT_STATUS_SHOW_INDEX_ONLY;
    options.flags = 0;
    git_status_list *rawList = nullptr;
    if (git_status_list_new(&rawList, repository, &options) != 0)
        return gitFailure(gitFolderPath(setFolder));
    const std::unique_ptr<git_status_list, GitFree<git_status_list, git_status_list_free>> list(rawList);
    const size_t count = git_status_list_entrycount(list.get());
    for (size_t i = 0; i < count; ++i) {
        const git_diff_delta *delta = git_status_byindex(list.get(), i)->head_to_index;
        if (!delta)
            continue;
        const fs::path path(delta->new_file.path ? delta->new_file.path : delta->old_file.path);
        if (isDiaryPath(path))
            paths.push_back(path);
    }
    // A file changed in the index and again in the folder is found by both comparisons.
    // std::unique drops only neighbouring duplicates, hence the sort: a, b, a becomes a, a, b and
    // then a, b.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

// Brings the index in line with the folder for the given files, as is needed after commitPath. It
// makes no commit; once the index makes HEAD's tree, uncommittedPaths can skip git's status.
Status updateIndex(git_repository *repository, const fs::path &setFolder, const std::vector<fs::path> &files)
{
    const fs::path gitFolder = gitFolderPath(setFolder);
    git_index *rawIndex = nullptr;
    if (git_repository_index(&rawIndex, repository) != 0)
        return gitFailure(gitFolder);
    IndexHandle index(rawIndex);
    if (git_index_read(index.get(), 0) != 0)
        return gitFailure(gitFolder);
    for (const fs::path &path : files) {
        const std::string relative = path.generic_string();
        std::error_code error;
        // A path that is no regular file in the folder, for instance a deleted one, leaves the
        // index; if the index does not hold it, there is nothing to remove and no failure.
        if (fs::is_regular_file(setFolder / path, error)) {
            // .gitattributes and core.autocrlf=false: the bytes as they are.
            if (git_index_add_bypath(index.get(), relative.c_str()) != 0)
                return gitFailure(gitFolder);
        } else if (git_index_get_bypath(index.get(), relative.c_str(), 0) &&
                   git_index_remove_bypath(index.get(), relative.c_str()) != 0) {
            return gitFailure(gitFolder);
        }
    }
    // Written once for the whole batch: a failure before this leaves the index file on disk
    // unchanged.
    if (git_index_write(index.get()) != 0)
        return gitFailure(gitFolder);
    return Status::success();
}

}  // namespace vorendel::history
