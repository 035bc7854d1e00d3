#include "credentials/CredentialStore.h"

#include <system_error>

namespace vorendel::credentials {
namespace fs = std::filesystem;

Status CredentialStore::move(const QString &oldKey, const QString &newKey) const
{
    Result<std::optional<QString>> held = read(oldKey);
    if (!held)
        return held.failure();
    if (!held.value())
        return remove(newKey);
    if (Status written = write(newKey, *held.value()); !written)
        return written;
    return remove(oldKey);
}

QString setPasswordKey(const fs::path &setFolder)
{
    // The program folder exists even when the set folder is gone (after a
    // rename or delete), so links above the set resolve the same way always.
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::absolute(setFolder, error), error);
    if (error)
        resolved = fs::absolute(setFolder, error).lexically_normal();
    if (!resolved.has_filename())
        resolved = resolved.parent_path();
    return QString::fromStdString(resolved.string());
}

}  // namespace vorendel::credentials
