/*
 * Keeps a text file of page names and digests beside a set's pages, to tell which bytes were last
 * uploaded. recordUploadedPage hashes the page's local file, reads the whole record, replaces that
 * one entry and writes everything back. Failures to read or write are handed to the caller.
 */
#include "upload/UploadRecord.h"

#include "text/TextFile.h"

#include <QCryptographicHash>

namespace vorendel::upload {
namespace fs = std::filesystem;

namespace {

bool isDigest(const QString &text)
{
    // SHA-256 gives 32 bytes, so 64 hex digits; capitals are refused, as toHex writes lower case.
    if (text.size() != 64)
        return false;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

}  // namespace

fs::path uploadRecordPath(const fs::path &setFolder)
{
    return setFolder / UploadRecordFileName;
}

Result<UploadRecord> readUploadRecord(const fs::path &setFolder)
{
    const fs::path path = uploadRecordPath(setFolder);
    std::error_code error;
    if (!fs::exists(path, error))
        return UploadRecord{};
    const Result<QStringList> lines = text::readLines(path);
    if (!lines)
        return lines.failure();
    UploadRecord record;
    for (const QString &line : lines.value()) {
        // Splitting at the last blank lets a page name hold blanks itself. The result is -1
        // without a blank and 0 when the name is empty.
        const qsizetype blank = line.lastIndexOf(QLatin1Char(' '));
        if (blank <= 0)
            continue;
        const QString digest = line.mid(blank + 1);
        if (isDigest(digest))
            record[line.left(blank)] = digest;
    }
    return record;
}

Status writeUploadRecord(const fs::path &setFolder, const UploadRecord &record)
{
    QString text;
    for (const auto &[page, digest] : record)
        text += page + QLatin1Char(' ') + digest + text::CrLf;
    return text::writeText(uploadRecordPath(setFolder), text);
}

QString pageDigest(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

Status recordUploadedPage(const fs::path &setFolder, const QString &pageName)
{
    const Result<QByteArray> bytes = text::readBytes(setFolder / pageName.toStdString());
    if (!bytes)
        return bytes;
    Result<UploadRecord> record = readUploadRecord(setFolder);
    // Going on with an empty record here would drop the digests of the other pages at the write.
    if (!record)
        return record;
    UploadRecord updated = std::move(record).value();
    updated[pageName] = pageDigest(bytes.value());
    return writeUploadRecord(setFolder, updated);
}

}  // namespace vorendel::upload
