#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string_view>

#include <sys/types.h>

namespace vorendel::text {

inline const QString CrLf = QStringLiteral("\r\n");

// Splits text into lines at CR LF. A lone LF also ends a line, for files
// made by other tools; a lone CR is kept as a character. A line end at the
// very end of the text ends the last line; it does not start an empty one.
QStringList splitLines(const QString &text);

// An open file's descriptor, closed when it goes.
class OpenFile {
public:
    explicit OpenFile(int fd = -1, qint64 sizeAtOpen = 0) : m_fd(fd), m_sizeAtOpen(sizeAtOpen) {}
    ~OpenFile() { close(); }
    OpenFile(OpenFile &&other) noexcept : m_fd(other.release()), m_sizeAtOpen(other.m_sizeAtOpen) {}
    OpenFile &operator=(OpenFile &&other) noexcept;
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // The size the file had when openRegularFile opened it.
    qint64 sizeAtOpen() const { return m_sizeAtOpen; }
    // Hands the descriptor over: whoever takes it closes it.
    int release();
    // The close's own result (0, or -1 with errno).
    int close();

private:
    int m_fd;
    qint64 m_sizeAtOpen;
};

// The one way a file of the program's is opened: with the flags given
// (O_RDONLY, O_RDWR | O_CREAT | O_APPEND, ...), never blocking, and kept
// only when it is a regular file. A FIFO or a device would hold an
// ordinary open (and the read after it) for good, so the open does not
// wait (O_NONBLOCK), and the open descriptor itself is looked at, with no
// gap between a look and the open. A folder fails with EISDIR; a FIFO, a
// socket or a device with Problem::NotARegularFile; both name the path.
// O_NONBLOCK stays on the descriptor: it changes nothing for a regular
// file, whose reads and writes never wait on another process.
Result<OpenFile> openRegularFile(const std::filesystem::path &path, int flags, unsigned mode = 0666);

// The whole file, opened by openRegularFile.
Result<QByteArray> readBytes(const std::filesystem::path &path);
// The whole file `name` of a folder already open (`folder`, the descriptor
// of `folderPath`), opened by the same rule relative to it: the kernel
// looks up the one name, not the whole path again, and no path is made
// unless a failure names it (folderPath / name).
Result<QByteArray> readBytesIn(int folder, const std::filesystem::path &folderPath, const char *name);

// The file's bytes up to and with its `lines`-th LF, or the whole file when
// it has fewer line ends: the start of a file, read without the rest.
Result<QByteArray> readLeadingLines(const std::filesystem::path &path, int lines);

// The whole file decoded from CP932.
Result<QString> readText(const std::filesystem::path &path);

// The bytes decoded from CP932 and split as splitLines does.
QStringList decodeLines(QByteArrayView bytes);

// The whole file decoded from CP932 and split by splitLines.
Result<QStringList> readLines(const std::filesystem::path &path);

// The mode writeBytes gives a file it makes: 0666 less the umask, read
// without setting it, so threads that make files at once all see the same.
mode_t newFileMode();

// Replaces the file whole: the bytes go to a temporary file in the same
// folder, reach the disk, and only then take the target's name; then the
// folder reaches the disk too, so a new file or name also outlives a power
// cut. A crash or a full disk never leaves a half-written target, and a
// failed write leaves no temporary file either. A save killed half-way does
// leave its temporary file; the first save into a folder in a run removes
// such leftovers there (removeLeftovers). A target that is read-only, or
// that is there but cannot be read or looked at, is refused rather than
// replaced. The failure is the system's (Problem::System) with the
// target and errno, or Problem::NotARegularFile for a FIFO, a socket or a
// device in the target's place; only when the folder could not be
// synced has the target already taken the new bytes. Tests make the steps
// fail with FailingWrites.
Status writeBytes(const std::filesystem::path &path, const QByteArray &bytes);

// The names of writeBytes' temporary files: ".vorendel-save-", 16 lowercase
// hex digits drawn at random, ".tmp". Nothing else has such a name, so a
// file that has one is ours to remove.
bool isLeftoverName(std::string_view name);

// Removes from the folder the temporary files that saves killed half-way
// have left: regular files with a leftover's name that no running save (of
// this copy of the program or another) still writes. Best effort: what
// cannot be removed stays for the next time. Returns how many were removed.
int removeLeftovers(const std::filesystem::path &folder);

// As removeLeftovers, in the folder and in each folder directly inside it
// (a set folder and its month folders).
int removeLeftoversWithSubfolders(const std::filesystem::path &folder);

// The text encoded to CP932 (see text::encode) and written by writeBytes.
Status writeText(const std::filesystem::path &path, const QString &text);

}  // namespace vorendel::text
