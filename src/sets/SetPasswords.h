#pragma once

#include "credentials/CredentialStore.h"

#include <QString>

#include <filesystem>

namespace vorendel::sets {

// A renamed set takes its stored FTP password along; a deleted set's goes.
// Refused, touching nothing, for a name that is not usable (isUsableSetName).
Status moveSetPassword(const credentials::CredentialStore &store, const std::filesystem::path &programFolder,
                       const QString &oldName, const QString &newName);
Status removeSetPassword(const credentials::CredentialStore &store, const std::filesystem::path &programFolder,
                         const QString &name);

}  // namespace vorendel::sets
