#pragma once

#include "credentials/CredentialStore.h"

#include <QString>

#include <map>
#include <optional>

namespace vorendel::tests {

// A credential store in memory whose reads, writes and removals can each be
// made to fail, as a locked or missing keyring fails them.
class MemoryCredentialStore final : public credentials::CredentialStore {
public:
    Result<std::optional<QString>> read(const QString &key) const override;
    Status write(const QString &key, const QString &secret) const override;
    Status remove(const QString &key) const override;

    // The entries held, key to secret. Calls change them through a const
    // store, as the store's callers hold it.
    mutable std::map<QString, QString> entries;
    // When set, every call of that kind fails so and changes nothing.
    std::optional<Failure> readFails;
    std::optional<Failure> writeFails;
    std::optional<Failure> removeFails;
    // How often each kind was called, failed calls included.
    mutable int reads = 0;
    mutable int writes = 0;
    mutable int removals = 0;

    // Every call fails so, as a store that is not running fails them.
    void failWith(const Failure &failure)
    {
        readFails = failure;
        writeFails = failure;
        removeFails = failure;
    }
};

}  // namespace vorendel::tests
