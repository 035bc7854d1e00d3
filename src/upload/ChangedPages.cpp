/*
 * Reads the named pages one after another and compares each one's digest with that in the upload
 * record, so content and not a time stamp decides.
 */
#include "upload/ChangedPages.h"

#include "text/TextFile.h"

namespace vorendel::upload {

Result<std::vector<QString>> changedPages(const std::filesystem::path &setFolder,
                                          const std::vector<QString> &pageNames, const UploadRecord &record)
{
    std::vector<QString> changed;
    for (const QString &name : pageNames) {
        const Result<QByteArray> bytes = text::readBytes(setFolder / name.toStdString());
        // One unreadable page ends the comparison with its failure; no partial list comes back.
        if (!bytes)
            return bytes.failure();
        const auto uploaded = record.find(name);
        if (uploaded == record.end() || uploaded->second != pageDigest(bytes.value()))
            changed.push_back(name);
    }
    return changed;
}

}  // namespace vorendel::upload
