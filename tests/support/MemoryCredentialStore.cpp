/*
 * Keeps secrets in a map and counts every call before checking whether it is set to fail.
 */
#include "support/MemoryCredentialStore.h"

namespace vorendel::tests {

Result<std::optional<QString>> MemoryCredentialStore::read(const QString &key) const
{
    ++reads;
    if (readFails)
        return *readFails;
    const auto entry = entries.find(key);
    // A missing key is a success holding no value, not a failure.
    return entry == entries.end() ? std::optional<QString>() : std::optional<QString>(entry->second);
}

Status MemoryCredentialStore::write(const QString &key, const QString &secret) const
{
    ++writes;
    if (writeFails)
        return *writeFails;
    entries[key] = secret;
    return Status::success();
}

Status MemoryCredentialStore::remove(const QString &key) const
{
    ++removals;
    if (removeFails)
        return *removeFails;
    // Removing an absent key succeeds too.
    entries.erase(key);
    return Status::success();
}

}  // namespace vorendel::tests
