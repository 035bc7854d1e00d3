/*
 * Finds a server's keys in known_hosts text, takes apart and fingerprints the key a server shows,
 * and appends an accepted key to the file. Lookup and append must be given the same name, the one
 * knownHostsName builds, or an added key would not be found again. Keys from the text are kept as
 * "type base64", the form HostKeyCheck rebuilds from a parsed blob to test for revocation.
 */
#include "upload/KnownHosts.h"

#include "text/TextFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorendel::upload {
namespace {

constexpr int SshDefaultPort = 22;

// Takes its text from errno, so it must run before another call can change that.
Status writeFailure(const std::filesystem::path &file)
{
    return transferFailure(0, QString::fromLocal8Bit(std::strerror(errno)), file);
}

// The byte the file ends with, or nothing for an empty or missing file.
std::optional<char> lastByte(int descriptor)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || status.st_size == 0)
        return std::nullopt;
    char byte = 0;
    // pread takes its own offset, so the descriptor's position stays put: in a file of 10 bytes it
    // reads the one at 9.
    if (::pread(descriptor, &byte, 1, status.st_size - 1) != 1)
        return std::nullopt;
    return byte;
}

bool writeAll(int descriptor, const QByteArray &bytes)
{
    qsizetype written = 0;
    // write may take only part of the bytes, so the loop goes on from where it stopped. An
    // interrupted call is repeated; a count of 0 is a failure, which keeps the loop from spinning.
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

// A host pattern's "*" (any run) and "?" (any one character), as ssh reads them.
bool globMatches(const char *pattern, const char *name)
{
    for (; *pattern != '\0'; ++pattern, ++name) {
        if (*pattern == '*') {
            // The rest of the pattern is tried on each tail of the name, the empty one included.
            // For "a*c" and "abc", "c" fails on "bc" and then matches "c".
            for (const char *rest = name;; ++rest) {
                if (globMatches(pattern + 1, rest))
                    return true;
                if (*rest == '\0')
                    return false;
            }
        }
        if (*name == '\0' || (*pattern != '?' && *pattern != *name))
            return false;
    }
    // The whole name must be used up: "web" does not match "web1".
    return *name == '\0';
}

// "|1|" base64(salt) "|" base64(HMAC-SHA1 of the name under the salt).
bool hashedNameMatches(const QByteArray &field, const QByteArray &name)
{
    // The leading bar gives an empty first part, so a well-formed field splits into exactly four:
    // empty, "1", salt and hash.
    const QByteArrayList parts = field.split('|');
    if (parts.size() != 4 || !parts[0].isEmpty() || parts[1] != "1")
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2]);
    return QMessageAuthenticationCode::hash(name, salt, QCryptographicHash::Sha1) == QByteArray::fromBase64(parts[3]);
}

bool hostFieldMatches(const QByteArray &field, const QByteArray &name)
{
    if (field.startsWith("|1|"))
        return hashedNameMatches(field, name);
    const QByteArray lowerName = name.toLower();
    bool matched = false;
    for (const QByteArray &pattern : field.toLower().split(',')) {
        const bool negated = pattern.startsWith('!');
        if (!globMatches(pattern.constData() + (negated ? 1 : 0), lowerName.constData()))
            continue;
        // A negated pattern decides at once, wherever it stands: "*.lan,!old.lan" refuses old.lan
        // although the first pattern matched. A field of negations alone matches nothing.
        if (negated)
            return false;
        matched = true;
    }
    return matched;
}

}  // namespace

KnownKeys knownKeysFor(const QByteArray &knownHosts, const QByteArray &name)
{
    static const QRegularExpression blanks(QStringLiteral("[ \t]+"));
    KnownKeys keys;
    for (const QByteArray &line : knownHosts.split('\n')) {
        // Latin-1 maps each byte to one character and back, so no byte is lost on the way.
        // Trimming also drops the carriage return of a CRLF line.
        const QString text = QString::fromLatin1(line.trimmed());
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = text.split(blanks);
        QString marker;
        // With the marker taken off, host, type and key stand at 0, 1 and 2 on marked and plain
        // lines alike.
        if (fields.front().startsWith(QLatin1Char('@')))
            marker = fields.takeFirst();
        if (fields.size() < 3 || !hostFieldMatches(fields[0].toLatin1(), name))
            continue;
        const QByteArray key = fields[1].toLatin1() + ' ' + fields[2].toLatin1();
        if (marker.isEmpty())
            keys.listed.append(key);
        else if (marker == QLatin1String("@revoked"))
            keys.revoked.append(key);
    }
    return keys;
}

std::optional<HostKey> hostKeyFromBlob(const QByteArray &blob)
{
    if (blob.size() < 4)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const unsigned char *>(blob.constData());
    // The blob opens with the type name's length in big-endian order: 00 00 00 0b is 11, the
    // length of "ssh-ed25519".
    const quint32 length = (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | bytes[3];
    // The 4 is taken from the size, known to be at least 4, and not added to the length, which
    // could overflow.
    if (length == 0 || length > quint32(blob.size() - 4))
        return std::nullopt;
    return HostKey{blob.mid(4, static_cast<qsizetype>(length)), blob};
}

QString hostKeyFingerprint(const HostKey &key)
{
    const QByteArray digest = QCryptographicHash::hash(key.blob, QCryptographicHash::Sha256);
    // OpenSSH prints the digest without padding, so its 32 bytes give 43 characters.
    return QStringLiteral("SHA256:") +
           QString::fromLatin1(digest.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

std::filesystem::path knownHostsFile()
{
    return std::filesystem::path(QDir::homePath().toStdString()) / ".ssh" / "known_hosts";
}

QByteArray knownHostsName(const Server &server)
{
    const QUrl url(QString::fromUtf8(server.url));
    // An IPv6 address stands without its brackets on port 22, as ssh writes it.
    const QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    const int port = url.port(SshDefaultPort);
    if (port == SshDefaultPort)
        return host;
    // Port 2222 on host gives "[host]:2222"; an explicit port 22 gives the same bare name as none.
    return '[' + host + "]:" + QByteArray::number(port);
}

Status appendKnownHost(const std::filesystem::path &file, const QByteArray &name, const HostKey &key)
{
    const std::filesystem::path folder = file.parent_path();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return writeFailure(folder);
    // Reading is needed for lastByte, and O_APPEND puts the line at the end whatever the position.
    // The mode counts only when the file is created.
    Result<text::OpenFile> opened = text::openRegularFile(file, O_RDWR | O_APPEND | O_CREAT, 0600);
    if (!opened && opened.problem() == Problem::NotARegularFile)
        return opened.failure();
    if (!opened) {
        // writeFailure reads errno, so the stored error is put back first.
        errno = opened.failure().systemError;
        return writeFailure(file);
    }
    const int descriptor = std::move(opened).value().release();
    QByteArray line = name + ' ' + key.type + ' ' + key.blob.toBase64() + '\n';
    // A last line without its line end would run into ours.
    const std::optional<char> last = lastByte(descriptor);
    if (last && *last != '\n')
        line.prepend('\n');
    const bool written = writeAll(descriptor, line);
    // close stands first in the test so that the descriptor, released to this function above, is
    // closed even after a failed write.
    if (::close(descriptor) != 0 || !written)
        return writeFailure(file);
    return Status::success();
}

}  // namespace vorendel::upload
