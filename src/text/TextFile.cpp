#include "TextFile.h"

#include "CodePage.h"
#include "FailingWrites.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorendel::textfile {
namespace fs = std::filesystem;

namespace {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int close()
    {
        const int rc = m_fd >= 0 ? ::close(m_fd) : 0;
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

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

int makeTemporaryFile(std::string &name)
{
    return failedOnRequest(WriteStep::Open) ? -1 : ::mkstemp(name.data());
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

mode_t modeForNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

Failure systemFailure(const fs::path &path, int errorNumber)
{
    return Failure{PathReason(path, systemReason(errorNumber)), errorNumber};
}

QString systemReason(int errorNumber)
{
    // The failures a person meets with a diary's files, in words of their own;
    // the rest in the system's words.
    switch (errorNumber) {
    case ENOENT:
        return QStringLiteral("ファイルかフォルダがありません");
    case EACCES:
    case EPERM:
        return QStringLiteral("読み書きが許されていません");
    case ENOSPC:
        return QStringLiteral("ディスクに空きがありません");
    case EDQUOT:
        return QStringLiteral("使えるディスクの容量を超えました");
    case EROFS:
        return QStringLiteral("書き込みのできないディスクです");
    case EISDIR:
        return QStringLiteral("ファイルではなくフォルダです");
    case ENOTDIR:
        return QStringLiteral("途中の名前がフォルダではありません");
    case EEXIST:
        return QStringLiteral("同じ名前のファイルかフォルダがすでにあります");
    case ENOTEMPTY:
        return QStringLiteral("フォルダが空ではありません");
    case EIO:
        return QStringLiteral("ディスクの読み書きに失敗しました");
    case ENAMETOOLONG:
        return QStringLiteral("名前が長すぎます");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます");
    case EBUSY:
        return QStringLiteral("ほかのプログラムが使っています");
    case ELOOP:
        return QStringLiteral("リンクが循環しています");
    case EXDEV:
        return QStringLiteral("別のディスクへは移せません");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます");
    case ENOMEM:
        return QStringLiteral("メモリが足りません");
    default:
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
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

Result<QByteArray> readBytes(const fs::path &path)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return systemFailure(path, errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return systemFailure(path, errno);
    if (S_ISDIR(info.st_mode))
        return systemFailure(path, EISDIR);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return systemFailure(path, errno);
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    return bytes;
}

Result<QString> readText(const fs::path &path)
{
    Result<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return bytes.failure();
    return codepage::decode(bytes.value());
}

Result<QStringList> readLines(const fs::path &path)
{
    Result<QString> text = readText(path);
    if (!text)
        return text.failure();
    return splitLines(text.value());
}

Status writeBytes(const fs::path &path, const QByteArray &bytes)
{
    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode))
        return systemFailure(path, EISDIR);
    if (exists && (target.st_mode & S_IWUSR) == 0)
        return systemFailure(path, EACCES);

    std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(makeTemporaryFile(temporary));
    if (!fd.valid())
        return systemFailure(path, errno);
    const mode_t mode = exists ? (target.st_mode & 07777) : modeForNewFile();
    const bool written = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), bytes) && syncToDisk(fd.get());
    if (!written || fd.close() != 0 || !renameOver(temporary, path)) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return systemFailure(path, error);
    }
    return Status::success();
}

Status writeText(const fs::path &path, const QString &text)
{
    return writeBytes(path, codepage::encode(text));
}

}  // namespace vorendel::textfile
