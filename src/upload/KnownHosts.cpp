#include "upload/KnownHosts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorendel::upload {
namespace {

constexpr int SshDefaultPort = 22;

Status writeFailure(const std::filesystem::path &file)
{
    return Status::failure(PathReason(file.string(), QString::fromLocal8Bit(std::strerror(errno))), 0);
}

// The byte the file ends with, or nothing for an empty or missing file.
std::optional<char> lastByte(int descriptor)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || status.st_size == 0)
        return std::nullopt;
    char byte = 0;
    if (::pread(descriptor, &byte, 1, status.st_size - 1) != 1)
        return std::nullopt;
    return byte;
}

bool writeAll(int descriptor, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

}  // namespace

std::optional<HostKey> HostKeyFromBlob(const QByteArray &blob)
{
    if (blob.size() < 4)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const unsigned char *>(blob.constData());
    const quint32 length = (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | bytes[3];
    if (length == 0 || length > quint32(blob.size() - 4))
        return std::nullopt;
    return HostKey{blob.mid(4, static_cast<qsizetype>(length)), blob};
}

QString HostKeyFingerprint(const HostKey &key)
{
    const QByteArray digest = QCryptographicHash::hash(key.blob, QCryptographicHash::Sha256);
    return QStringLiteral("SHA256:") +
           QString::fromLatin1(digest.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

std::filesystem::path KnownHostsFile()
{
    return std::filesystem::path(QDir::homePath().toStdString()) / ".ssh" / "known_hosts";
}

QByteArray KnownHostsName(const Server &server)
{
    const QUrl url(QString::fromUtf8(server.url));
    // An IPv6 address stands without its brackets on port 22, as ssh writes it.
    const QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    const int port = url.port(SshDefaultPort);
    if (port == SshDefaultPort)
        return host;
    return '[' + host + "]:" + QByteArray::number(port);
}

Status AppendKnownHost(const std::filesystem::path &file, const QByteArray &name, const HostKey &key)
{
    const std::filesystem::path folder = file.parent_path();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return writeFailure(folder);
    const int descriptor = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return writeFailure(file);
    QByteArray line = name + ' ' + key.type + ' ' + key.blob.toBase64() + '\n';
    // A last line without its line end would run into ours.
    const std::optional<char> last = lastByte(descriptor);
    if (last && *last != '\n')
        line.prepend('\n');
    const bool written = writeAll(descriptor, line);
    if (::close(descriptor) != 0 || !written)
        return writeFailure(file);
    return Status::success();
}

}  // namespace vorendel::upload
