/*
 * Looks up and replaces servers' pins in a text file that is read again on each call, so a lookup
 * sees what the last successful write left.
 */
#include "upload/CertificatePins.h"

#include "text/TextFile.h"

namespace vorendel::upload {
namespace {

QByteArrayList pinLines(const std::filesystem::path &file)
{
    // A file that cannot be read holds no pins; trust() then refuses to
    // write over it.
    const Result<QByteArray> bytes = text::readBytes(file);
    if (!bytes)
        return {};
    QByteArrayList lines = bytes.value().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

}  // namespace

std::optional<QByteArray> CertificatePins::pinFor(const QByteArray &server) const
{
    for (const QByteArray &line : pinLines(m_file)) {
        const QByteArrayList fields = line.trimmed().split(' ');
        // Other lines are skipped, and the first match wins.
        if (fields.size() == 2 && fields[0] == server && fields[1].startsWith("sha256//"))
            return fields[1];
    }
    return std::nullopt;
}

Status CertificatePins::trust(const QByteArray &server, const QByteArray &pin) const
{
    QByteArray text;
    for (const QByteArray &line : pinLines(m_file))
        if (!line.startsWith(server + ' '))
            text += line + '\n';
    text += server + ' ' + pin + '\n';
    return text::writeBytes(m_file, text);
}

}  // namespace vorendel::upload
