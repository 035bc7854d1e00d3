#include "history/WorkingTreeScan.h"

#include "base/UsableCores.h"
#include "history/Commits.h"
#include "history/DiaryPaths.h"
#include "history/GitHandles.h"
#include "text/OpenFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace vorendel::history {
namespace fs = std::filesystem;

namespace {

// Below this many month folders one thread scans them sooner than several start.
constexpr std::size_t FoldersForWorkers = 64;

// A file the index records, by its name within its folder.
struct Recorded {
    std::string_view name;
    const IndexFileEntry *entry;
};

// The recorded files of one folder ("" for the set folder itself), by name.
using FolderFiles = std::vector<Recorded>;

bool sameTime(const git_index_time &recorded, const struct timespec &now)
{
    return recorded.seconds == static_cast<std::int32_t>(now.tv_sec) &&
           recorded.nanoseconds == static_cast<std::uint32_t>(now.tv_nsec);
}

// The blob id of the file as it is now: its bytes, or a link's target.
bool currentId(const fs::path &path, const struct stat &status, git_oid *id)
{
    if (!S_ISLNK(status.st_mode))
        return git_odb_hashfile(id, path.c_str(), GIT_OBJECT_BLOB) == 0;
    std::string target(static_cast<std::size_t>(status.st_size) + 1, '\0');
    const ssize_t size = ::readlink(path.c_str(), target.data(), target.size());
    return size >= 0 && git_odb_hash(id, target.data(), static_cast<std::size_t>(size), GIT_OBJECT_BLOB) == 0;
}

// The mode git gives the file; its executable bit only where core.filemode
// has git keep it, as it does by default.
std::uint32_t gitModeOf(const struct stat &status, std::uint32_t recorded, bool keepsExecutableBit)
{
    if (S_ISLNK(status.st_mode))
        return GIT_FILEMODE_LINK;
    if (!keepsExecutableBit && recorded != GIT_FILEMODE_LINK)
        return recorded;
    return (status.st_mode & S_IXUSR) ? GIT_FILEMODE_BLOB_EXECUTABLE : GIT_FILEMODE_BLOB;
}

// Whether the file differs from what the index recorded of it.
bool differs(const IndexFileEntry &recorded, const fs::path &path, const struct stat &status,
             const struct timespec &indexTime, bool keepsExecutableBit)
{
    if (gitModeOf(status, recorded.mode, keepsExecutableBit) != recorded.mode)
        return true;
    // A size of 0 is what git records of a file it could not trust.
    if (recorded.fileSize != static_cast<std::uint32_t>(status.st_size) && recorded.fileSize != 0)
        return true;
    const bool newerThanIndex =
        status.st_mtim.tv_sec > indexTime.tv_sec ||
        (status.st_mtim.tv_sec == indexTime.tv_sec && status.st_mtim.tv_nsec >= indexTime.tv_nsec);
    const bool statSame = recorded.fileSize == static_cast<std::uint32_t>(status.st_size) &&
                          sameTime(recorded.mtime, status.st_mtim) && sameTime(recorded.ctime, status.st_ctim) &&
                          recorded.ino == static_cast<std::uint32_t>(status.st_ino) && recorded.uid == status.st_uid &&
                          recorded.gid == status.st_gid;
    if (statSame && !newerThanIndex)
        return false;
    git_oid now;
    return !currentId(path, status, &now) || git_oid_cmp(&now, &recorded.id) != 0;
}

// What a scan of the folders found: the paths that differ from the index,
// and the new files among them, which may yet be ignored.
struct Found {
    std::vector<std::string> changed;
    std::vector<std::string> added;
    std::optional<Failure> failure;  // the first folder or file that could not be looked at
};

void fail(Found &found, const fs::path &path, int error)
{
    if (!found.failure)
        found.failure = systemFailure(path, error);
}

class TreeScan {
public:
    TreeScan(const fs::path &setFolder, const struct timespec &indexTime, bool keepsExecutableBit)
        : m_setFolder(setFolder), m_indexTime(indexTime), m_keepsExecutableBit(keepsExecutableBit)
    {
    }

    // One folder ("" for the set folder, else a month) against its recorded
    // files; the set folder's listing also gives its month folders. A folder
    // that cannot be listed fails the scan: taking its files for gone would
    // commit their deletion, and a sync would send it on.
    void scanFolder(const std::string &folder, const FolderFiles &recorded, Found &found,
                    std::vector<std::string> *monthFolders = nullptr) const
    {
        const fs::path folderPath = folder.empty() ? m_setFolder : m_setFolder / folder;
        std::vector<bool> seen(recorded.size(), false);
        const int fd = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            if (!compareListing(fd, folder, recorded, seen, found, monthFolders))
                return;
        } else if (folder.empty() || (errno != ENOENT && errno != ENOTDIR && errno != ELOOP)) {
            return fail(found, folderPath, errno);
        }
        // Recorded, and not there (or not as a file): gone. A month folder
        // that is gone, or is no folder any more (a file, a link), holds none.
        const std::string prefix = folder.empty() ? std::string() : folder + '/';
        for (std::size_t i = 0; i < recorded.size(); ++i)
            if (!seen[i])
                found.changed.push_back(prefix + std::string(recorded[i].name));
    }

private:
    // The folder's listing, from its open descriptor (taken over), against
    // its recorded files: `seen` marks those that are there. False, with the
    // failure in `found`, when it cannot be read to its end.
    bool compareListing(int fd, const std::string &folder, const FolderFiles &recorded, std::vector<bool> &seen,
                        Found &found, std::vector<std::string> *monthFolders) const
    {
        const fs::path folderPath = folder.empty() ? m_setFolder : m_setFolder / folder;
        const std::string prefix = folder.empty() ? std::string() : folder + '/';
        const text::OpenFolder listing(::fdopendir(fd));
        if (!listing) {
            fail(found, folderPath, errno);
            ::close(fd);
            return false;
        }
        for (;;) {
            errno = 0;
            const dirent *item = ::readdir(listing.get());
            if (!item)
                break;
            const std::string_view name = item->d_name;
            const bool monthFolder = monthFolders && isMonthFolderName(name);
            if (!monthFolder && !isDiaryFile(folder, name))
                continue;
            struct stat status {};
            if (::fstatat(fd, item->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT)
                    continue;  // removed since the listing: gone
                fail(found, folderPath / item->d_name, errno);
                return false;
            }
            if (monthFolder && S_ISDIR(status.st_mode))
                monthFolders->emplace_back(name);
            if (monthFolder || S_ISDIR(status.st_mode))
                continue;
            const auto at =
                std::lower_bound(recorded.begin(), recorded.end(), name,
                                 [](const Recorded &file, std::string_view wanted) { return file.name < wanted; });
            if (at == recorded.end() || at->name != name) {
                found.added.push_back(prefix + std::string(name));
                continue;
            }
            seen[static_cast<std::size_t>(at - recorded.begin())] = true;
            if (differs(*at->entry, folderPath / item->d_name, status, m_indexTime, m_keepsExecutableBit))
                found.changed.push_back(prefix + std::string(name));
        }
        if (errno != 0) {
            fail(found, folderPath, errno);
            return false;
        }
        return true;
    }

    const fs::path &m_setFolder;
    struct timespec m_indexTime;
    bool m_keepsExecutableBit;
};

// The folder of an index path ("195001/3.qhs" is in "195001", "QH.cfg" in
// ""), and its name there; nullopt for a path deeper than a month folder.
std::optional<std::pair<std::string_view, std::string_view>> folderAndName(std::string_view path)
{
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos)
        return std::pair{std::string_view(), path};
    const std::string_view name = path.substr(slash + 1);
    if (name.find('/') != std::string_view::npos)
        return std::nullopt;
    return std::pair{path.substr(0, slash), name};
}

// core.filemode, true unless the repository's configuration says otherwise.
bool keepsExecutableBit(git_repository *repository)
{
    git_config *rawConfig = nullptr;
    if (git_repository_config_snapshot(&rawConfig, repository) != 0)
        return true;
    const ConfigHandle config(rawConfig);
    int keeps = 1;
    if (git_config_get_bool(&keeps, config.get(), "core.filemode") != 0)
        return true;
    return keeps != 0;
}

}  // namespace

Result<std::vector<fs::path>> filesDifferingFromIndex(git_repository *repository, const fs::path &setFolder,
                                                      const IndexFile &index)
{
    const fs::path gitFolder = gitFolderPath(setFolder);
    std::map<std::string, FolderFiles> folders;
    std::vector<std::string> conflicted;
    for (const IndexFileEntry &entry : index.entries) {
        const auto place = folderAndName(entry.path);
        if (!place || !isDiaryFile(place->first, place->second))
            continue;
        if (entry.stage != 0)
            conflicted.push_back(entry.path);
        else
            folders[std::string(place->first)].push_back({place->second, &entry});
    }
    for (auto &[folder, files] : folders)
        std::sort(files.begin(), files.end(), [](const Recorded &a, const Recorded &b) { return a.name < b.name; });
    const TreeScan scan(setFolder, index.modified, keepsExecutableBit(repository));
    // The set folder first: its listing gives the month folders, new ones among them.
    const FolderFiles noFiles;
    const auto top = folders.find(std::string());
    std::vector<Found> found(1);
    std::vector<std::string> months;
    scan.scanFolder({}, top != folders.end() ? top->second : noFiles, found[0], &months);
    if (found[0].failure)
        return *found[0].failure;
    for (const std::string &month : months)
        folders.try_emplace(month);

    std::vector<const std::pair<const std::string, FolderFiles> *> work;
    for (const auto &folder : folders)
        if (!folder.first.empty())
            work.push_back(&folder);
    const std::size_t workers =
        work.size() < FoldersForWorkers ? 1 : std::min<std::size_t>(usableCores(), work.size() / 16);
    found.resize(workers + 1);
    std::atomic<std::size_t> next = 0;
    const auto scanFolders = [&](Found &into) {
        for (std::size_t i; (i = next++) < work.size();)
            scan.scanFolder(work[i]->first, work[i]->second, into);
    };
    std::vector<std::thread> threads;
    for (std::size_t n = 2; n <= workers; ++n)
        threads.emplace_back(scanFolders, std::ref(found[n]));
    scanFolders(found[1]);
    for (std::thread &thread : threads)
        thread.join();

    std::vector<std::string> paths = std::move(conflicted);
    for (const Found &part : found)
        if (part.failure)
            return *part.failure;
    for (Found &part : found) {
        paths.insert(paths.end(), part.changed.begin(), part.changed.end());
        // A new file that the set's ignore rules leave out is no change.
        for (const std::string &added : part.added) {
            int ignored = 0;
            if (git_ignore_path_is_ignored(&ignored, repository, added.c_str()) != 0)
                return gitFailure(gitFolder);
            if (!ignored)
                paths.push_back(added);
        }
    }
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return std::vector<fs::path>(paths.begin(), paths.end());
}

}  // namespace vorendel::history
