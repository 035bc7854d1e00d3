#include "app/BackupCommands.h"

#include "app/ProgramFolderAtStart.h"
#include "app/StartUpMessages.h"
#include "backup/BackupSettings.h"
#include "backup/SetBackup.h"
#include "backup/SetRestore.h"
#include "backup/windows/BackupMessages.h"
#include "credentials/KeychainCredentialStore.h"
#include "sets/SetFolders.h"

#include <QDateTime>

#include <cstdio>

namespace vorendel::app {
namespace {

int tell(FILE *stream, const QString &text, int exitCode)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    return exitCode;
}

// A set folder's path as given, or the folder of the set of that name.
std::filesystem::path setFolderOf(const QString &set, const std::filesystem::path &programFolder)
{
    if (set.contains(QLatin1Char('/')))
        return std::filesystem::absolute(std::filesystem::path(set.toStdString()));
    return sets::setFolderPath(programFolder, set);
}

int backUp(const QString &set, const std::filesystem::path &programFolder)
{
    const std::filesystem::path setFolder = setFolderOf(set, programFolder);
    backup::BackupPeers peers;
    if (const Result<backup::BackupSettings> settings = backup::readBackupSettings(setFolder)) {
        const credentials::KeychainCredentialStore keyring;
        const Result<std::optional<QString>> token =
            backup::backupToken(setFolder, settings.value().destination, keyring);
        if (!token)
            return tell(stderr, backup::backupFailureText(token.failure()), 1);
        peers.token = token.value();
    }
    const Status done = backup::backUpSet(setFolder, peers, QDateTime::currentDateTimeUtc());
    if (!done)
        return tell(stderr, backup::backupFailureText(done.failure()), 1);
    return tell(stdout, backup::backupDoneText(), 0);
}

int restore(const QString &source, const QString &name, const std::filesystem::path &programFolder)
{
    const Status done = backup::restoreSet(source, programFolder, name, {});
    if (!done)
        return tell(stderr, backup::restoreFailureText(done.failure()), 1);
    return 0;
}

}  // namespace

std::optional<int> runBackupCommand(const CommandLine &line)
{
    if (!line.backup.backupSet && !line.backup.restoreSource)
        return std::nullopt;
    const Result<workspace::ProgramFolderChoice> folder = workspace::chooseProgramFolder(factsOfThisRun(line.folder));
    if (!folder)
        return tell(stderr, programFolderReason(folder.failure()), 1);
    if (line.backup.backupSet)
        return backUp(*line.backup.backupSet, folder.value().folder);
    if (Status made = workspace::makeProgramFolder(folder.value().folder); !made)
        return tell(stderr, programFolderReason(made.failure()), 1);
    return restore(*line.backup.restoreSource, line.backup.restoreName, folder.value().folder);
}

}  // namespace vorendel::app
