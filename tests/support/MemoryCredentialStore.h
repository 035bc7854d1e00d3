#pragma once

#include "credentials/CredentialStore.h"

#include <QMap>
#include <QString>

#include <optional>

namespace vorendel::testing {

// A credential store in memory, for tests that need no desktop keyring. It
// can be made to fail as a store that is not running does: every call then
// fails with the reason given.
class MemoryCredentialStore final : public credentials::CredentialStore {
public:
    Result<std::optional<QString>> read(const QString &key) const override
    {
        if (m_failure)
            return *m_failure;
        const auto found = entries.constFind(key);
        return found == entries.constEnd() ? std::optional<QString>() : std::optional<QString>(*found);
    }
    Status write(const QString &key, const QString &secret) const override
    {
        if (m_failure)
            return *m_failure;
        entries.insert(key, secret);
        return Status::success();
    }
    Status remove(const QString &key) const override
    {
        if (m_failure)
            return *m_failure;
        entries.remove(key);
        return Status::success();
    }

    void failWith(const QString &reason) { m_failure = Failure{reason}; }

    // The entries by key; the store's calls are const, as the real store's are.
    mutable QMap<QString, QString> entries;

private:
    std::optional<Failure> m_failure;
};

}  // namespace vorendel::testing
