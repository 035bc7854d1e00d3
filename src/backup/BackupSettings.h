#pragma once

#include "backup/BackupDestination.h"
#include "base/Result.h"

#include <QDateTime>
#include <QString>

#include <filesystem>
#include <optional>

namespace vorendel::credentials {
class CredentialStore;
}

namespace vorendel::backup {

inline constexpr int DefaultBackupDays = 7;
inline constexpr int MaxBackupDays = 3650;
// The set repository's remote that a backup pushes to.
inline constexpr char BackupRemoteName[] = "backup";

// A set's backup settings, kept in its repository's own config (plain git:
// `git remote -v`, `git config vorendel.backupDays`), so they go with the
// set and nowhere else.
struct BackupSettings {
    QString destination;  // the remote "backup"'s URL; empty when none is set
    int backupDays = DefaultBackupDays;  // vorendel.backupDays: 0 never asks at closing
    std::optional<QDateTime> lastBackup;  // vorendel.lastBackup, UTC
    // vorendel.backupSince: when the destination was set, for a set never backed up yet.
    std::optional<QDateTime> destinationSince;
};

// The settings of the set repository in the set folder; NoHistory (the set
// folder's path) when the folder is no repository.
Result<BackupSettings> readBackupSettings(const std::filesystem::path &setFolder);

// Sets the remote "backup" to the destination (removes it for none) and
// the interval. The time a new destination was set is kept for the offer
// at closing; a token the destination carried is not written here.
Status writeBackupSettings(const std::filesystem::path &setFolder, const std::optional<Destination> &destination,
                           int backupDays, const QDateTime &now);

// Keeps the time of a backup that has just been made.
Status recordBackupTime(const std::filesystem::path &setFolder, const QDateTime &when);

// Whole days since the last backup (or since the destination was set) when
// a backup is due at closing: a destination set, an interval not 0, and
// that interval gone by; nothing otherwise.
std::optional<int> daysOverdue(const BackupSettings &settings, const QDateTime &now);

// The keyring's key of a set's backup token.
QString backupTokenKey(const std::filesystem::path &setFolder);
// The token of an https:// destination from the keyring (nothing when it
// holds none); nothing for the other kinds, without asking the keyring.
Result<std::optional<QString>> backupToken(const std::filesystem::path &setFolder, const QString &destination,
                                           const credentials::CredentialStore &store);

}  // namespace vorendel::backup
