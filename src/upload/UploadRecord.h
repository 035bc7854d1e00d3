#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <map>

namespace vorendel::upload {

// The pages of a set as they were last uploaded: page name → SHA-256 of
// the bytes that landed, in lower-case hex. Kept beside the set's files in
// the hidden file below, one line a page ("200404.html <hex>"), CP932 with
// CR LF like the set's other files, sorted by page name.
using UploadRecord = std::map<QString, QString>;

inline constexpr const char *UploadRecordFileName = ".vorendel-uploaded";

std::filesystem::path uploadRecordPath(const std::filesystem::path &setFolder);

// The record of the set; empty when it has none yet. Lines that are not a
// page name, a blank and a digest are passed by: their pages count as never uploaded.
Result<UploadRecord> readUploadRecord(const std::filesystem::path &setFolder);

Status writeUploadRecord(const std::filesystem::path &setFolder, const UploadRecord &record);

QString pageDigest(const QByteArray &bytes);

// After a page of the set folder has landed: its digest goes into the record.
Status recordUploadedPage(const std::filesystem::path &setFolder, const QString &pageName);

}  // namespace vorendel::upload
