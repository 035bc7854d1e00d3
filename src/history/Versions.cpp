#include "history/Versions.h"

#include "base/UsableCores.h"
#include "history/Commits.h"
#include "history/GitHandles.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vorendel::history {
namespace fs = std::filesystem;

namespace {

bool sameId(const std::optional<git_oid> &a, const std::optional<git_oid> &b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return git_oid_equal(&*a, &*b) != 0;
}

struct OidHash {
    size_t operator()(const git_oid &id) const
    {
        size_t hash;
        std::memcpy(&hash, id.id, sizeof hash);
        return hash;
    }
};
struct OidEqual {
    bool operator()(const git_oid &a, const git_oid &b) const { return git_oid_equal(&a, &b) != 0; }
};

// The ids a walk needs of one file: of the entry under the first name in a
// commit's root tree (the month folder, or the file itself at the top), and
// then of the file in that folder. Trees are read raw and scanned for the
// name, not parsed into objects: a hundred years' root tree holds some
// 1,200 months, and a long history has thousands of them to look at. Each
// commit's root is looked at once, though it is the parent of the next.
class FileWalk {
public:
    FileWalk(git_repository *repository, const fs::path &relative) : m_repository(repository)
    {
        for (const fs::path &part : relative)
            m_parts.push_back(part.string());
        git_repository_odb(&m_odb, repository);
    }
    ~FileWalk() { git_odb_free(m_odb); }
    FileWalk(const FileWalk &) = delete;
    FileWalk &operator=(const FileWalk &) = delete;

    bool inFolder() const { return m_parts.size() == 2; }

    // A commit's folder id found elsewhere (by another walk over the same
    // repository), so that it is not looked up again.
    void know(const git_oid &commit, const std::optional<git_oid> &folder) { m_folders.emplace(commit, folder); }

    Result<std::optional<git_oid>> folderId(const git_oid &commit)
    {
        if (const auto known = m_folders.find(commit); known != m_folders.end())
            return known->second;
        git_commit *raw = nullptr;
        if (git_commit_lookup(&raw, m_repository, &commit) != 0)
            return gitFailure(git_repository_path(m_repository));
        const CommitHandle handle(raw);
        Result<std::optional<git_oid>> id = entryIn(*git_commit_tree_id(handle.get()), m_parts.front());
        if (id)
            m_folders.emplace(commit, id.value());
        return id;
    }

    Result<std::optional<git_oid>> fileId(const std::optional<git_oid> &folder)
    {
        if (!inFolder() || !folder)
            return folder;
        return entryIn(*folder, m_parts.back());
    }

private:
    Result<std::optional<git_oid>> entryIn(const git_oid &tree, const std::string &name)
    {
        git_odb_object *raw = nullptr;
        if (git_odb_read(&raw, m_odb, &tree) != 0)
            return gitFailure(git_repository_path(m_repository));
        const OdbObjectHandle object(raw);
        if (git_odb_object_type(object.get()) != GIT_OBJECT_TREE)
            return std::optional<git_oid>();
        const char *const data = static_cast<const char *>(git_odb_object_data(object.get()));
        const RawTreeEntry entry = rawTreeEntry(data, git_odb_object_size(object.get()), name);
        if (entry.idAt >= 0) {
            git_oid id;
            git_oid_fromraw(&id, reinterpret_cast<const unsigned char *>(data + entry.idAt));
            return std::optional<git_oid>(id);
        }
        return std::optional<git_oid>();
    }

    git_repository *m_repository;
    git_odb *m_odb = nullptr;
    std::vector<std::string> m_parts;
    std::unordered_map<git_oid, std::optional<git_oid>, OidHash, OidEqual> m_folders;
};

Result<QByteArray> blobBytes(git_repository *repository, const git_oid &id)
{
    git_blob *raw = nullptr;
    if (git_blob_lookup(&raw, repository, &id) != 0)
        return gitFailure(git_repository_path(repository));
    BlobHandle blob(raw);
    return QByteArray(static_cast<const char *>(git_blob_rawcontent(blob.get())),
                      static_cast<qsizetype>(git_blob_rawsize(blob.get())));
}

// Every commit from HEAD back, newest first, in the order the versions
// are listed.
Result<std::vector<git_oid>> commitsFromHead(git_repository *repository, const fs::path &gitFolder)
{
    git_revwalk *rawWalk = nullptr;
    if (git_revwalk_new(&rawWalk, repository) != 0)
        return gitFailure(gitFolder);
    RevwalkHandle walk(rawWalk);
    git_revwalk_sorting(walk.get(), GIT_SORT_TOPOLOGICAL | GIT_SORT_TIME);
    if (git_revwalk_push_head(walk.get()) != 0)
        return gitFailure(gitFolder);
    std::vector<git_oid> commits;
    for (git_oid id; git_revwalk_next(&id, walk.get()) == 0;)
        commits.push_back(id);
    return commits;
}

// The folder id of every commit, found by as many workers as the process
// may use, each with a repository of its own (libgit2 shares none between
// threads): reading each commit's root tree is nearly all a listing's
// time, a hundred years' root tree being some 40 KB to inflate.
Status findFolderIds(const fs::path &setFolder, const fs::path &relative, const std::vector<git_oid> &commits,
                     FileWalk &into)
{
    const std::size_t workers = std::min<std::size_t>(usableCores(), (commits.size() + 63) / 64);
    if (workers < 2)
        return Status::success();  // the walk finds them as it goes
    std::vector<std::optional<git_oid>> folders(commits.size());
    std::mutex failureMutex;
    std::optional<Failure> failure;
    const auto work = [&](std::size_t first) {
        const GitLibrary library;
        Result<RepositoryHandle> opened = openRepository(setFolder);
        if (!opened) {
            const std::lock_guard lock(failureMutex);
            failure = opened.failure();
            return;
        }
        FileWalk walk(opened.value().get(), relative);
        for (std::size_t index = first; index < commits.size(); index += workers) {
            Result<std::optional<git_oid>> folder = walk.folderId(commits[index]);
            if (!folder) {
                const std::lock_guard lock(failureMutex);
                failure = folder.failure();
                return;
            }
            folders[index] = folder.value();
        }
    };
    std::vector<std::thread> threads;
    try {
        for (std::size_t worker = 1; worker < workers; ++worker)
            threads.emplace_back(work, worker);
    } catch (const std::system_error &) {
        // Fewer threads: the walk finds what they would have.
    }
    work(0);
    for (std::thread &thread : threads)
        thread.join();
    if (failure)
        return *failure;
    if (threads.size() + 1 < workers)
        return Status::success();
    for (std::size_t index = 0; index < commits.size(); ++index)
        into.know(commits[index], folders[index]);
    return Status::success();
}

Version versionFrom(const git_commit *commit)
{
    Version version;
    char hex[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(hex, sizeof hex, git_commit_id(commit));
    version.commit = QString::fromLatin1(hex);
    version.time = QDateTime::fromSecsSinceEpoch(git_commit_time(commit)).toLocalTime();
    version.message = QString::fromUtf8(git_commit_summary(const_cast<git_commit *>(commit)));
    return version;
}

}  // namespace

Result<std::vector<Version>> versionsOf(const fs::path &setFolder, const fs::path &relative)
{
    const GitLibrary library;
    std::error_code error;
    if (!fs::exists(gitFolderPath(setFolder), error))
        return fileFailure(Problem::NoHistory, setFolder);
    Result<RepositoryHandle> opened = openRepository(setFolder);
    if (!opened)
        return opened.failure();
    git_repository *repository = opened.value().get();
    Result<bool> commits = hasCommits(repository);
    if (!commits)
        return commits.failure();
    if (!commits.value())
        return fileFailure(Problem::NoHistory, setFolder);

    Result<std::vector<git_oid>> walked = commitsFromHead(repository, gitFolderPath(setFolder));
    if (!walked)
        return walked.failure();
    FileWalk files(repository, relative);
    if (Status found = findFolderIds(setFolder, relative, walked.value(), files); !found)
        return found.failure();
    std::vector<Version> versions;
    for (const git_oid &id : walked.value()) {
        git_commit *rawCommit = nullptr;
        if (git_commit_lookup(&rawCommit, repository, &id) != 0)
            return gitFailure(gitFolderPath(setFolder));
        CommitHandle commit(rawCommit);
        Result<std::optional<git_oid>> folder = files.folderId(id);
        if (!folder)
            return folder.failure();
        std::optional<git_oid> parentFolder;
        const bool hasParent = git_commit_parentcount(commit.get()) > 0;
        if (hasParent) {
            Result<std::optional<git_oid>> found = files.folderId(*git_commit_parent_id(commit.get(), 0));
            if (!found)
                return found.failure();
            parentFolder = found.value();
        }
        if (hasParent && sameId(folder.value(), parentFolder))
            continue;
        Result<std::optional<git_oid>> file = files.fileId(folder.value());
        if (!file)
            return file.failure();
        std::optional<git_oid> parentFile;
        if (hasParent) {
            Result<std::optional<git_oid>> found = files.fileId(parentFolder);
            if (!found)
                return found.failure();
            parentFile = found.value();
        }
        if (sameId(file.value(), parentFile))
            continue;
        Version version = versionFrom(commit.get());
        if (file.value()) {
            Result<QByteArray> bytes = blobBytes(repository, *file.value());
            if (!bytes)
                return bytes.failure();
            version.bytes = std::move(bytes).value();
        } else {
            version.deleted = true;
        }
        versions.push_back(std::move(version));
    }
    return versions;
}

}  // namespace vorendel::history
