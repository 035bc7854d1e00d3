/*
 * Syncs a set from the command line and returns the exit code: 0 when done, 1 on a failure or when
 * conflicts remain. The set's lock is held while the settings and token are read and the sync
 * runs, and is released before the outcome is told.
 */
#include "app/SyncCommand.h"

#include "app/TerminalCommands.h"
#include "credentials/KeychainCredentialStore.h"
#include "sets/SetLock.h"
#include "sync/SetSync.h"
#include "sync/SyncSettings.h"
#include "sync/windows/SyncMessages.h"

namespace vorendel::app {
namespace {

int synchronise(const std::filesystem::path &setFolder)
{
    Result<sets::SetLock> taken = sets::SetLock::take(setFolder);
    if (!taken)
        return tell(stderr, sync::syncFailureText(taken.failure()), 1);
    sets::SetLock lock = std::move(taken).value();
    backup::BackupPeers peers;
    // When the settings cannot be read, no token is looked up and syncSet still runs; its outcome
    // decides what is told.
    if (const Result<sync::SyncSettings> settings = sync::readSyncSettings(setFolder)) {
        const credentials::KeychainCredentialStore keyring;
        const Result<std::optional<QString>> token = sync::syncToken(setFolder, settings.value().remote, keyring);
        if (!token)
            return tell(stderr, sync::syncFailureText(token.failure()), 1);
        peers.token = token.value();
    }
    const Result<sync::SyncOutcome> outcome = sync::syncSet(setFolder, peers, sync::syncWords());
    lock.release();
    if (!outcome)
        return tell(stderr, sync::syncFailureText(outcome.failure()), 1);
    tell(stdout, sync::syncDoneText(outcome.value()), 0);
    // Files kept against removal are told on standard error but leave the exit code at 0, unlike
    // conflicts.
    if (!outcome.value().keptAgainstRemoval.empty())
        tell(stderr, sync::keptAgainstRemovalText(outcome.value().keptAgainstRemoval), 0);
    if (!outcome.value().conflicts.empty())
        return tell(stderr, sync::syncConflictsText(outcome.value().conflicts), 1);
    return 0;
}

}  // namespace

std::optional<int> runSyncCommand(const CommandLine &line)
{
    // No value means that no sync was asked for, which differs from exit code 0.
    if (!line.syncSet)
        return std::nullopt;
    const std::optional<std::filesystem::path> folder = commandProgramFolder(line);
    if (!folder)
        return 1;
    return synchronise(setFolderOf(*line.syncSet, *folder));
}

}  // namespace vorendel::app
