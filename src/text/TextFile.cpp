#include "TextFile.h"

#include "CodePage.h"
#include "FailingWrites.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vorendel::text {
namespace fs = std::filesystem;

namespace {

// Each step of writeBytes makes its system call, unless a test has asked
// for a failure there (FailingWrites): then it fails as the call would,
// with errno set.
bool failedOnRequest(WriteStep step)
{
    const int error = FailingWrites::errorAt(step);
    if (error != 0)
        errno = error;
    return error != 0;
}

constexpr std::string_view LeftoverPrefix = ".vorendel-save-";
constexpr std::string_view LeftoverSuffix = ".tmp";
constexpr size_t LeftoverRandomDigits = 16;

// 64 random bits as 16 lowercase hex digits. Without the system's random
// source the time and the process still make names that rarely meet; the
// exclusive creation below settles the rest.
std::string randomDigits()
{
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        static std::uint64_t counter = 0;
        bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<std::uint64_t>(::getpid()) << 40) ^ (++counter * 0x9E3779B97F4A7C15ULL);
    }
    char digits[LeftoverRandomDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(bits));
    return digits;
}

// The folder a target lies in, "." for a bare file name.
fs::path folderOf(const fs::path &target)
{
    const fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// A save holds an exclusive lock on its temporary file until the file has
// taken the target's name or been removed, so the clean-up of another
// copy of the program (or of this one) never takes a file still in use.
// True once the lock is held on a file that still has its name: a clean-up
// may have removed it between its creation and the lock.
bool holdWhileSaving(int fd)
{
    int locked;
    do
        locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    // A file system without locks: nobody can take the file from us then,
    // since the clean-up removes only what it could lock.
    if (locked != 0)
        return true;
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_nlink > 0;
}

int makeTemporaryFile(const fs::path &folder, std::string &name)
{
    if (failedOnRequest(WriteStep::Open))
        return -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = (folder / (std::string(LeftoverPrefix) + randomDigits() + std::string(LeftoverSuffix))).string();
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return -1;
        if (fd >= 0 && holdWhileSaving(fd))
            return fd;
        if (fd >= 0)
            ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool writeChunk(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const size_t size = static_cast<size_t>(bytes.size());
    if (const int error = FailingWrites::errorAt(WriteStep::Write)) {
        // As a disk that fills up half-way through.
        writeChunk(fd, bytes.constData(), size / 2);
        errno = error;
        return false;
    }
    return writeChunk(fd, bytes.constData(), size);
}

bool syncToDisk(int fd)
{
    return !failedOnRequest(WriteStep::Sync) && ::fsync(fd) == 0;
}

bool renameOver(const std::string &temporary, const fs::path &target)
{
    return !failedOnRequest(WriteStep::Rename) && ::rename(temporary.c_str(), target.c_str()) == 0;
}

// Makes the new name in the folder reach the disk, so that after a power cut
// the target is the new file and not the earlier one (or none, for a new
// file). 0 when done, or when the file system cannot sync a folder or the
// folder cannot be opened for it; else the error of the sync.
int syncFolder(const fs::path &folder)
{
    if (failedOnRequest(WriteStep::SyncFolder))
        return errno;
    OpenFile fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        return 0;
    if (::fsync(fd.get()) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP)
        return 0;
    return errno;
}

// Opens a file for its lock without changing it; a save may have given its
// temporary file a mode without read permission.
int openForLock(int folderFd, const char *name)
{
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = ::openat(folderFd, name, O_RDONLY | flags);
    return fd >= 0 || errno != EACCES ? fd : ::openat(folderFd, name, O_WRONLY | flags);
}

// Removes the file when it is a leftover: one of our temporary files, a
// regular file that no running save holds.
bool removeIfLeftover(int folderFd, const char *name)
{
    if (!isLeftoverName(name))
        return false;
    OpenFile fd(openForLock(folderFd, name));
    struct stat opened {};
    if (!fd.valid() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false;  // a save is writing it now, or the lock cannot tell
    struct stat named {};
    if (::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != opened.st_dev ||
        named.st_ino != opened.st_ino)
        return false;
    return ::unlinkat(folderFd, name, 0) == 0;
}

bool isSubfolder(int folderFd, const dirent &entry)
{
    const std::string_view name = entry.d_name;
    if (name == "." || name == "..")
        return false;
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat info {};
    return ::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// Takes over the descriptor of an open folder.
int removeLeftoversIn(int folderFd, bool withSubfolders)
{
    DIR *listing = ::fdopendir(folderFd);
    if (listing == nullptr) {
        ::close(folderFd);
        return 0;
    }
    int removed = 0;
    std::vector<std::string> subfolders;
    while (const dirent *entry = ::readdir(listing)) {
        if (removeIfLeftover(folderFd, entry->d_name))
            ++removed;
        else if (withSubfolders && isSubfolder(folderFd, *entry))
            subfolders.emplace_back(entry->d_name);
    }
    for (const std::string &name : subfolders) {
        const int subfolderFd = ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (subfolderFd >= 0)
            removed += removeLeftoversIn(subfolderFd, false);
    }
    ::closedir(listing);
    return removed;
}

int removeLeftoversOf(const fs::path &folder, bool withSubfolders)
{
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folderFd < 0 ? 0 : removeLeftoversIn(folderFd, withSubfolders);
}

// A save looks for leftovers in its folder the first time in a run that it
// writes there: one listing per folder and run, however often it saves.
void removeLeftoversOnce(const fs::path &folder)
{
    static std::mutex guard;
    static std::set<fs::path> looked;
    {
        const std::lock_guard lock(guard);
        if (!looked.insert(folder).second)
            return;
    }
    removeLeftoversOf(folder, false);
}

// A file that cannot be read is not replaced: what it holds is unknown to
// the program, and may be all the person has of it. Nor is a FIFO, a
// socket or a device that the person put in its place.
Status canBeRead(const fs::path &path)
{
    Result<OpenFile> opened = openRegularFile(path, O_RDONLY);
    if (!opened)
        return opened.failure();
    return Status::success();
}

bool isRegularOrFolder(mode_t mode)
{
    return S_ISREG(mode) || S_ISDIR(mode);
}

// The process's umask as the kernel shows it, without setting it: setting
// and putting it back would leave it 0, for a moment or for good, when two
// threads made new files at once (the pages of vorendel-render --all, a save
// beside the history's commit). Nullopt when /proc cannot tell.
std::optional<mode_t> umaskShown()
{
    OpenFile fd(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    char status[4096];
    ssize_t size;
    while ((size = ::read(fd.get(), status, sizeof status - 1)) < 0 && errno == EINTR) {
    }
    if (size <= 0)
        return std::nullopt;
    status[size] = '\0';
    const char *line = std::strstr(status, "\nUmask:");
    if (!line)
        return std::nullopt;
    return static_cast<mode_t>(std::strtoul(line + std::strlen("\nUmask:"), nullptr, 8));
}

// Reads what the file gives next into `bytes` from `size` on, first
// growing a full array to twice its size (and at least `smallestGrowth`):
// the count read, 0 at the end, or the system's refusal. An interrupted
// read is tried again.
template <typename PathOf>
Result<qsizetype> readNext(const OpenFile &fd, const PathOf &path, QByteArray &bytes, qsizetype size,
                           qsizetype smallestGrowth)
{
    if (size == bytes.size())
        bytes.resize(std::max<qsizetype>(bytes.size() * 2, smallestGrowth));
    for (;;) {
        const ssize_t got = ::read(fd.get(), bytes.data() + size, static_cast<size_t>(bytes.size() - size));
        if (got >= 0)
            return static_cast<qsizetype>(got);
        if (errno != EINTR)
            return systemFailure(path(), errno);
    }
}

// openRegularFile for `name` relative to the folder descriptor `folder`
// (AT_FDCWD: the working folder, so a path of its own); `path` makes the
// path that failures name, only when one is told.
template <typename PathOf>
Result<OpenFile> openRegularFileAt(int folder, const char *name, const PathOf &path, int flags, unsigned mode)
{
    OpenFile fd(::openat(folder, name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, static_cast<mode_t>(mode)));
    if (!fd.valid()) {
        const int error = errno;
        // A socket cannot be opened at all (ENXIO), nor a FIFO for writing
        // alone while nobody reads it: the name is then looked at, only to
        // say why.
        struct stat named {};
        if (error == ENXIO && ::fstatat(folder, name, &named, 0) == 0 && !isRegularOrFolder(named.st_mode))
            return fileFailure(Problem::NotARegularFile, path());
        return systemFailure(path(), error);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return systemFailure(path(), errno);
    if (S_ISDIR(info.st_mode))
        return systemFailure(path(), EISDIR);
    if (!S_ISREG(info.st_mode))
        return fileFailure(Problem::NotARegularFile, path());
    return OpenFile(fd.release(), static_cast<qint64>(info.st_size));
}

// The whole of an open file.
template <typename PathOf>
Result<QByteArray> readWhole(Result<OpenFile> opened, const PathOf &path)
{
    if (!opened)
        return opened.failure();
    const OpenFile fd = std::move(opened).value();
    // Read straight into the array, one byte more than the size the file
    // had, so the common case ends in one read and the next one finding the
    // end; a file that grows meanwhile is read on to its end all the same.
    QByteArray bytes(static_cast<qsizetype>(fd.sizeAtOpen()) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        const Result<qsizetype> got = readNext(fd, path, bytes, size, 65536);
        if (!got)
            return got.failure();
        if (got.value() == 0)
            break;
        size += got.value();
    }
    bytes.truncate(size);
    return bytes;
}

}  // namespace

mode_t newFileMode()
{
    if (const std::optional<mode_t> mask = umaskShown())
        return 0666 & ~*mask;
    // A kernel without the field: the umask is read by setting it, one
    // thread at a time.
    static std::mutex reading;
    const std::lock_guard lock(reading);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), start);
        if (lf < 0) {
            lines.append(text.mid(start));
            break;
        }
        const qsizetype end = (lf > start && text.at(lf - 1) == QLatin1Char('\r')) ? lf - 1 : lf;
        lines.append(text.mid(start, end - start));
        start = lf + 1;
    }
    return lines;
}

OpenFile &OpenFile::operator=(OpenFile &&other) noexcept
{
    if (this != &other) {
        close();
        m_sizeAtOpen = other.m_sizeAtOpen;
        m_fd = other.release();
    }
    return *this;
}

int OpenFile::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

int OpenFile::close()
{
    const int rc = m_fd >= 0 ? ::close(m_fd) : 0;
    m_fd = -1;
    return rc;
}

Result<OpenFile> openRegularFile(const fs::path &path, int flags, unsigned mode)
{
    return openRegularFileAt(
        AT_FDCWD, path.c_str(), [&path] { return path; }, flags, mode);
}

Result<QByteArray> readBytes(const fs::path &path)
{
    const auto pathOf = [&path] { return path; };
    return readWhole(openRegularFileAt(AT_FDCWD, path.c_str(), pathOf, O_RDONLY, 0), pathOf);
}

Result<QByteArray> readBytesIn(int folder, const fs::path &folderPath, const char *name)
{
    const auto pathOf = [&] { return folderPath / name; };
    return readWhole(openRegularFileAt(folder, name, pathOf, O_RDONLY, 0), pathOf);
}

Result<QByteArray> readLeadingLines(const fs::path &path, int lines)
{
    Result<OpenFile> opened = openRegularFile(path, O_RDONLY);
    if (!opened)
        return opened.failure();
    const OpenFile fd = std::move(opened).value();
    // A line is seldom longer than a kilobyte: most starts take one read.
    QByteArray bytes(1024, Qt::Uninitialized);
    qsizetype size = 0;
    qsizetype searched = 0;
    int found = 0;
    for (;;) {
        const Result<qsizetype> got = readNext(
            fd, [&path] { return path; }, bytes, size, 0);
        if (!got)
            return got.failure();
        if (got.value() == 0)
            break;
        size += got.value();
        for (;;) {
            const qsizetype lf = QByteArrayView(bytes.constData(), size).indexOf('\n', searched);
            if (lf < 0) {
                searched = size;
                break;
            }
            searched = lf + 1;
            if (++found == lines) {
                bytes.truncate(searched);
                return bytes;
            }
        }
    }
    bytes.truncate(size);
    return bytes;
}

Result<QString> readText(const fs::path &path)
{
    Result<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return bytes.failure();
    return text::decode(bytes.value());
}

QStringList decodeLines(QByteArrayView bytes)
{
    // Cut along the LFs in the bytes and decoded line by line: the same
    // lines as splitLines(text::decode(bytes)), without the whole text
    // in between, each line taking one allocation of its own size.
    QStringList lines;
    std::vector<char16_t> units;
    const auto append = [&](QByteArrayView line) {
        units.resize(std::max<size_t>(units.size(), static_cast<size_t>(line.size())));
        const qsizetype length = text::decodeInto(line, units.data());
        lines.append(QString(reinterpret_cast<const QChar *>(units.data()), length));
    };
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    while (start < size) {
        const qsizetype lf = bytes.indexOf('\n', start);
        if (lf < 0) {
            append(bytes.sliced(start));
            break;
        }
        const qsizetype end = (lf > start && bytes.at(lf - 1) == '\r') ? lf - 1 : lf;
        append(bytes.sliced(start, end - start));
        start = lf + 1;
    }
    return lines;
}

Result<QStringList> readLines(const fs::path &path)
{
    Result<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return bytes.failure();
    return decodeLines(bytes.value());
}

Status writeBytes(const fs::path &path, const QByteArray &bytes)
{
    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    // Only a file that is not there is made anew: one that cannot even be
    // looked at (a loop of links, a folder without search permission) is
    // not missing.
    if (!exists && errno != ENOENT)
        return systemFailure(path, errno);
    if (exists && S_ISDIR(target.st_mode))
        return systemFailure(path, EISDIR);
    if (exists && !S_ISREG(target.st_mode))
        return fileFailure(Problem::NotARegularFile, path);
    if (exists && (target.st_mode & S_IWUSR) == 0)
        return systemFailure(path, EACCES);
    if (exists) {
        if (Status readable = canBeRead(path); !readable)
            return readable;
    }

    const fs::path folder = folderOf(path);
    removeLeftoversOnce(folder);
    std::string temporary;
    OpenFile fd(makeTemporaryFile(folder, temporary));
    if (!fd.valid())
        return systemFailure(path, errno);
    const mode_t mode = exists ? (target.st_mode & 07777) : newFileMode();
    const bool written = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), bytes) && syncToDisk(fd.get());
    if (!written || !renameOver(temporary, path)) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return systemFailure(path, error);
    }
    // Closed only now: the lock guards the file until it has the target's
    // name. Its bytes reached the disk with the sync above.
    fd.close();
    if (const int error = syncFolder(folder); error != 0)
        return systemFailure(path, error);
    return Status::success();
}

bool isLeftoverName(std::string_view name)
{
    if (name.size() != LeftoverPrefix.size() + LeftoverRandomDigits + LeftoverSuffix.size() ||
        !name.starts_with(LeftoverPrefix) || !name.ends_with(LeftoverSuffix))
        return false;
    const std::string_view digits = name.substr(LeftoverPrefix.size(), LeftoverRandomDigits);
    return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

int removeLeftovers(const fs::path &folder)
{
    return removeLeftoversOf(folder, false);
}

int removeLeftoversWithSubfolders(const fs::path &folder)
{
    return removeLeftoversOf(folder, true);
}

Status writeText(const fs::path &path, const QString &text)
{
    return writeBytes(path, text::encode(text));
}

}  // namespace vorendel::text
