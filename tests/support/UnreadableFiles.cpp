#include "UnreadableFiles.h"

#include "TempFolder.h"

#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vorendel::tests {
namespace fs = std::filesystem;

namespace {

constexpr unsigned OverrideBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The thread's capability sets (both words of version 3).
struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
};

bool readCapabilities(Capabilities &caps)
{
    return ::syscall(SYS_capget, &caps.header, caps.data) == 0;
}

bool setOverride(Capabilities caps, bool on)
{
    if (on)
        caps.data[0].effective |= OverrideBits & caps.data[0].permitted;
    else
        caps.data[0].effective &= ~OverrideBits;
    return ::syscall(SYS_capset, &caps.header, caps.data) == 0;
}

void makeWriteOnlyFile(const fs::path &path, const QByteArray &bytes)
{
    writeFileBytes(path, bytes);
    if (::chmod(path.c_str(), 0200) != 0)
        throw std::runtime_error("cannot chmod " + path.string());
}

bool isWriteOnlyFileWith(const fs::path &path, const QByteArray &bytes)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 07777) != 0200)
        return false;
    ::chmod(path.c_str(), 0600);
    const bool same = readFileBytes(path) == bytes;
    ::chmod(path.c_str(), 0200);
    return same;
}

void makeFolder(const fs::path &path, const QByteArray &)
{
    fs::create_directories(path / "inside");
}

bool isFolder(const fs::path &path, const QByteArray &)
{
    return fs::is_directory(fs::symlink_status(path)) && fs::is_directory(path / "inside");
}

void makeLinkToItself(const fs::path &path, const QByteArray &)
{
    fs::create_symlink(path.filename(), path);
}

bool isLinkToItself(const fs::path &path, const QByteArray &)
{
    return fs::is_symlink(fs::symlink_status(path)) && fs::read_symlink(path) == path.filename();
}

void makeFifo(const fs::path &path, const QByteArray &)
{
    if (::mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the FIFO " + path.string());
}

bool isFifo(const fs::path &path, const QByteArray &)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode) && (info.st_mode & 07777) == 0600;
}

// A socket bound at the path; the file stays when the socket is closed.
void makeSocket(const fs::path &path, const QByteArray &)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.string().size() >= sizeof address.sun_path)
        throw std::runtime_error("too long for a socket: " + path.string());
    std::strcpy(address.sun_path, path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!bound)
        throw std::runtime_error("cannot bind a socket at " + path.string());
}

bool isSocket(const fs::path &path, const QByteArray &)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

void makeLinkToNullDevice(const fs::path &path, const QByteArray &)
{
    fs::create_symlink("/dev/null", path);
}

bool isLinkToNullDevice(const fs::path &path, const QByteArray &)
{
    return fs::is_symlink(fs::symlink_status(path)) && fs::read_symlink(path) == "/dev/null";
}

}  // namespace

OrdinaryFileAccess::OrdinaryFileAccess()
{
    Capabilities caps;
    if (!readCapabilities(caps))
        throw std::runtime_error("capget failed");
    if ((caps.data[0].effective & OverrideBits) == 0)
        return;
    if (!setOverride(caps, false))
        throw std::runtime_error("capset failed");
    m_setAside = true;
}

OrdinaryFileAccess::~OrdinaryFileAccess()
{
    Capabilities caps;
    if (m_setAside && readCapabilities(caps))
        setOverride(caps, true);
}

const std::vector<UnreadableFile> &everyUnreadableFile()
{
    static const std::vector<UnreadableFile> kinds{
        {"withoutReadPermission", EACCES, makeWriteOnlyFile, isWriteOnlyFileWith},
        {"aFolder", EISDIR, makeFolder, isFolder},
        {"aLinkToItself", ELOOP, makeLinkToItself, isLinkToItself},
        {"aFifo", 0, makeFifo, isFifo, Problem::NotARegularFile},
        {"aSocket", 0, makeSocket, isSocket, Problem::NotARegularFile},
        {"aLinkToADevice", 0, makeLinkToNullDevice, isLinkToNullDevice, Problem::NotARegularFile},
    };
    return kinds;
}

const std::vector<UnreadableFile> &everyNonRegularFile()
{
    static const std::vector<UnreadableFile> kinds = [] {
        std::vector<UnreadableFile> chosen;
        for (const UnreadableFile &kind : everyUnreadableFile())
            if (kind.problem == Problem::NotARegularFile || kind.errorNumber == EISDIR)
                chosen.push_back(kind);
        return chosen;
    }();
    return kinds;
}

void PrintTo(const UnreadableFile &file, std::ostream *out)
{
    *out << file.name;
}

}  // namespace vorendel::tests
