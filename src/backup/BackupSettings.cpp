#include "backup/BackupSettings.h"

#include "backup/SetRepository.h"
#include "credentials/CredentialStore.h"

#include <algorithm>
#include <limits>

namespace vorendel::backup {
namespace {

constexpr char DaysKey[] = "vorendel.backupDays";
constexpr char LastBackupKey[] = "vorendel.lastBackup";
constexpr char SinceKey[] = "vorendel.backupSince";
constexpr qint64 SecondsADay = 24 * 60 * 60;

std::optional<QDateTime> timeIn(git_config *config, const char *key)
{
    git_buf value = GIT_BUF_INIT;
    if (git_config_get_string_buf(&value, config, key) != 0)
        return std::nullopt;
    QDateTime time = QDateTime::fromString(QString::fromUtf8(value.ptr), Qt::ISODate);
    git_buf_dispose(&value);
    if (!time.isValid())
        return std::nullopt;
    return time.toUTC();
}

QByteArray timeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate).toUtf8();
}

}  // namespace

Result<BackupSettings> readBackupSettings(const std::filesystem::path &setFolder)
{
    return withSetConfig(setFolder, [](const SetConfig &set) -> Result<BackupSettings> {
        git_config *const config = set.config.get();
        BackupSettings settings;
        settings.destination = remoteUrl(*set.repository, BackupRemoteName);
        int32_t days = 0;
        if (git_config_get_int32(&days, config, DaysKey) == 0 && days >= 0)
            settings.backupDays = std::min<int32_t>(days, MaxBackupDays);
        settings.lastBackup = timeIn(config, LastBackupKey);
        settings.destinationSince = timeIn(config, SinceKey);
        return settings;
    });
}

Status writeBackupSettings(const std::filesystem::path &setFolder, const std::optional<Destination> &destination,
                           int backupDays, const QDateTime &now)
{
    return withSetConfig(setFolder, [&](const SetConfig &set) -> Status {
        git_config *const config = set.config.get();
        const std::optional<QString> url = destination ? std::optional<QString>(destination->url) : std::nullopt;
        Result<bool> placed = placeRemote(*set.repository, BackupRemoteName, url);
        if (!placed)
            return placed.failure();
        if (placed.value() && git_config_set_string(config, SinceKey, timeText(now).constData()) != 0)
            return gitFailure();
        if (git_config_set_int32(config, DaysKey, std::clamp(backupDays, 0, MaxBackupDays)) != 0)
            return gitFailure();
        return Status::success();
    });
}

Status recordBackupTime(const std::filesystem::path &setFolder, const QDateTime &when)
{
    return withSetConfig(setFolder, [&](const SetConfig &set) -> Status {
        if (git_config_set_string(set.config.get(), LastBackupKey, timeText(when).constData()) != 0)
            return gitFailure();
        return Status::success();
    });
}

std::optional<int> daysOverdue(const BackupSettings &settings, const QDateTime &now)
{
    if (settings.destination.isEmpty() || settings.backupDays <= 0)
        return std::nullopt;
    const std::optional<QDateTime> since = settings.lastBackup ? settings.lastBackup : settings.destinationSince;
    if (!since)
        return std::nullopt;
    const qint64 days = since->secsTo(now) / SecondsADay;
    if (days < settings.backupDays)
        return std::nullopt;
    return static_cast<int>(std::min<qint64>(days, std::numeric_limits<int>::max()));
}

QString backupTokenKey(const std::filesystem::path &setFolder)
{
    return credentials::setPasswordKey(setFolder) + QStringLiteral("#backup");
}

}  // namespace vorendel::backup

namespace vorendel::backup {

Result<std::optional<QString>> backupToken(const std::filesystem::path &setFolder, const QString &destination,
                                           const credentials::CredentialStore &store)
{
    if (destinationKind(destination) != DestinationKind::Https)
        return std::optional<QString>();
    return store.read(backupTokenKey(setFolder));
}

}  // namespace vorendel::backup
