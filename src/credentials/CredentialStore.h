#pragma once

#include "base/Result.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace vorendel::credentials {

// A per-user protected store of secrets, one entry per set for its FTP
// password. Every call waits for the store's answer; a store that is not
// running or is locked comes back as a failure with its reason, and nothing
// is ever kept in plain text instead.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // The secret kept under the key, or no value when the store holds no entry for it.
    virtual Result<std::optional<QString>> read(const QString &key) const = 0;
    virtual Status write(const QString &key, const QString &secret) const = 0;
    // Removing an entry that does not exist succeeds.
    virtual Status remove(const QString &key) const = 0;
    // Afterwards the new key holds what the old one held (nothing, when it
    // held nothing) and the old key holds nothing.
    Status move(const QString &oldKey, const QString &newKey) const;
};

// The key of a set's entry: the set folder's absolute path, so sets of two
// program folders never share a password.
QString setPasswordKey(const std::filesystem::path &setFolder);

}  // namespace vorendel::credentials
