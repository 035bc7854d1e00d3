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
    const history::GitLibrary git;
    Result<history::RepositoryHandle> opened = openSetRepository(setFolder);
    if (!opened)
        return opened.failure();
    const history::RepositoryHandle repository = std::move(opened).value();
    Result<history::ConfigHandle> configured = localConfig(*repository);
    if (!configured)
        return configured.failure();
    const history::ConfigHandle config = std::move(configured).value();
    BackupSettings settings;
    git_remote *remote = nullptr;
    if (git_remote_lookup(&remote, repository.get(), BackupRemoteName) == 0) {
        const history::RemoteHandle kept(remote);
        settings.destination = QString::fromUtf8(git_remote_url(remote));
    }
    int32_t days = 0;
    if (git_config_get_int32(&days, config.get(), DaysKey) == 0 && days >= 0)
        settings.backupDays = std::min<int32_t>(days, MaxBackupDays);
    settings.lastBackup = timeIn(config.get(), LastBackupKey);
    settings.destinationSince = timeIn(config.get(), SinceKey);
    return settings;
}

Status writeBackupSettings(const std::filesystem::path &setFolder, const std::optional<Destination> &destination,
                           int backupDays, const QDateTime &now)
{
    const history::GitLibrary git;
    Result<history::RepositoryHandle> opened = openSetRepository(setFolder);
    if (!opened)
        return opened.failure();
    const history::RepositoryHandle repository = std::move(opened).value();
    Result<history::ConfigHandle> configured = localConfig(*repository);
    if (!configured)
        return configured.failure();
    const history::ConfigHandle config = std::move(configured).value();
    git_repository *repo = repository.get();
    git_remote *found = nullptr;
    const bool hadRemote = git_remote_lookup(&found, repo, BackupRemoteName) == 0;
    const history::RemoteHandle kept(found);
    const QByteArray oldUrl = hadRemote ? QByteArray(git_remote_url(found)) : QByteArray();
    if (!destination) {
        if (hadRemote && git_remote_delete(repo, BackupRemoteName) != 0)
            return gitFailure();
    } else if (destination->url.toUtf8() != oldUrl) {
        const QByteArray url = destination->url.toUtf8();
        git_remote *made = nullptr;
        if (hadRemote ? git_remote_set_url(repo, BackupRemoteName, url.constData()) != 0
                      : git_remote_create(&made, repo, BackupRemoteName, url.constData()) != 0)
            return gitFailure();
        git_remote_free(made);
        if (git_config_set_string(config.get(), SinceKey, timeText(now).constData()) != 0)
            return gitFailure();
    }
    if (git_config_set_int32(config.get(), DaysKey, std::clamp(backupDays, 0, MaxBackupDays)) != 0)
        return gitFailure();
    return Status::success();
}

Status recordBackupTime(const std::filesystem::path &setFolder, const QDateTime &when)
{
    const history::GitLibrary git;
    Result<history::RepositoryHandle> opened = openSetRepository(setFolder);
    if (!opened)
        return opened.failure();
    const history::RepositoryHandle repository = std::move(opened).value();
    Result<history::ConfigHandle> configured = localConfig(*repository);
    if (!configured)
        return configured.failure();
    const history::ConfigHandle config = std::move(configured).value();
    if (git_config_set_string(config.get(), LastBackupKey, timeText(when).constData()) != 0)
        return gitFailure();
    return Status::success();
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
