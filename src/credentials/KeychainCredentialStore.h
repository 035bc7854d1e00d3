#pragma once

#include "credentials/CredentialStore.h"

namespace vorendel::credentials {

// The desktop's store through QtKeychain: the Secret Service on Linux.
class KeychainCredentialStore : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Vorendel"));

    Result<std::optional<QString>> read(const QString &key) const override;
    Status write(const QString &key, const QString &secret) const override;
    Status remove(const QString &key) const override;

private:
    QString m_service;
};

}  // namespace vorendel::credentials
