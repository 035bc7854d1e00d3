/*
 * Carries out a backup or a restore asked for on the command line and turns the outcome into an
 * exit code. runBackupCommand steps aside with no value when neither was asked for; otherwise it
 * settles the program folder first, because both helpers need it. A failure from the backup code
 * becomes a message on standard error and exit code 1.
 */
#include "app/BackupCommands.h"

#include "app/StartUpMessages.h"
#include "app/TerminalCommands.h"
#include "backup/BackupSettings.h"
#include "backup/SetBackup.h"
#include "backup/SetRestore.h"
#include "backup/windows/BackupMessages.h"
#include "credentials/KeychainCredentialStore.h"
#include "workspace/ProgramFolder.h"

#include <QDateTime>

namespace vorendel::app {
namespace {

int backUp(const QString &set, const std::filesystem::path &programFolder)
{
    const std::filesystem::path setFolder = setFolderOf(set, programFolder);
    backup::BackupPeers peers;
    // Settings that cannot be read do not end the command here: backUpSet still runs, with no
    // token in peers. A token lookup that fails does end it, before anything is backed up.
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
    const std::optional<std::filesystem::path> folder = commandProgramFolder(line);
    if (!folder)
        return 1;
    if (line.backup.backupSet)
        return backUp(*line.backup.backupSet, *folder);
    // A restore may be the first use of the program folder, so it is made before the set is put
    // there.
    if (Status made = workspace::makeProgramFolder(*folder); !made)
        return tell(stderr, programFolderReason(made.failure()), 1);
    return restore(*line.backup.restoreSource, line.backup.restoreName, *folder);
}

}  // namespace vorendel::app
