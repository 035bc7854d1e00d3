#include "history/Versions.h"

#include "history/Commits.h"
#include "history/GitHandles.h"

#include <optional>

namespace vorendel::history {
namespace fs = std::filesystem;

namespace {

// The id of the entry under the name in the tree, if there is one.
std::optional<git_oid> entryId(const git_tree *tree, const std::string &name)
{
    if (!tree)
        return std::nullopt;
    const git_tree_entry *entry = git_tree_entry_byname(tree, name.c_str());
    if (!entry)
        return std::nullopt;
    return *git_tree_entry_id(entry);
}

bool sameId(const std::optional<git_oid> &a, const std::optional<git_oid> &b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return git_oid_equal(&*a, &*b) != 0;
}

// A commit's view of one file: the ids of its month's tree and of the file.
struct FileIds {
    std::optional<git_oid> folder;
    std::optional<git_oid> file;
};

class FileWalk {
public:
    FileWalk(git_repository *repository, const fs::path &relative) : m_repository(repository)
    {
        for (const fs::path &part : relative)
            m_parts.push_back(part.string());
    }

    Result<FileIds> idsIn(const git_commit *commit, bool withFile)
    {
        git_tree *rawRoot = nullptr;
        if (git_commit_tree(&rawRoot, commit) != 0)
            return gitFailure(git_repository_path(m_repository));
        TreeHandle root(rawRoot);
        FileIds ids;
        ids.folder = entryId(root.get(), m_parts.front());
        if (m_parts.size() == 1) {
            ids.file = ids.folder;
            return ids;
        }
        if (!withFile || !ids.folder)
            return ids;
        git_tree *rawMonth = nullptr;
        if (git_tree_lookup(&rawMonth, m_repository, &*ids.folder) != 0)
            return ids;  // a file of that name, not a folder: no entry
        TreeHandle month(rawMonth);
        ids.file = entryId(month.get(), m_parts.back());
        return ids;
    }

private:
    git_repository *m_repository;
    std::vector<std::string> m_parts;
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

    git_revwalk *rawWalk = nullptr;
    if (git_revwalk_new(&rawWalk, repository) != 0)
        return gitFailure(gitFolderPath(setFolder));
    RevwalkHandle walk(rawWalk);
    git_revwalk_sorting(walk.get(), GIT_SORT_TOPOLOGICAL | GIT_SORT_TIME);
    if (git_revwalk_push_head(walk.get()) != 0)
        return gitFailure(gitFolderPath(setFolder));

    FileWalk files(repository, relative);
    std::vector<Version> versions;
    git_oid id;
    while (git_revwalk_next(&id, walk.get()) == 0) {
        git_commit *rawCommit = nullptr;
        if (git_commit_lookup(&rawCommit, repository, &id) != 0)
            return gitFailure(gitFolderPath(setFolder));
        CommitHandle commit(rawCommit);
        FileIds parentIds;
        CommitHandle parent;
        if (git_commit_parentcount(commit.get()) > 0) {
            git_commit *rawParent = nullptr;
            if (git_commit_parent(&rawParent, commit.get(), 0) != 0)
                return gitFailure(gitFolderPath(setFolder));
            parent.reset(rawParent);
            Result<FileIds> ids = files.idsIn(parent.get(), false);
            if (!ids)
                return ids.failure();
            parentIds = ids.value();
        }
        Result<FileIds> folderOnly = files.idsIn(commit.get(), false);
        if (!folderOnly)
            return folderOnly.failure();
        if (sameId(folderOnly.value().folder, parentIds.folder))
            continue;
        Result<FileIds> ids = files.idsIn(commit.get(), true);
        if (!ids)
            return ids.failure();
        if (parent) {
            Result<FileIds> parentFile = files.idsIn(parent.get(), true);
            if (!parentFile)
                return parentFile.failure();
            parentIds = parentFile.value();
        }
        if (sameId(ids.value().file, parentIds.file))
            continue;
        Version version = versionFrom(commit.get());
        if (ids.value().file) {
            Result<QByteArray> bytes = blobBytes(repository, *ids.value().file);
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
