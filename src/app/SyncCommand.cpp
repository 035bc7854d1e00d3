#include "app/SyncCommand.h"

#include "app/ProgramFolderAtStart.h"
#include "app/StartUpMessages.h"
#include "credentials/KeychainCredentialStore.h"
#include "sets/SetFolders.h"
#include "sets/SetLock.h"
#include "sync/SetSync.h"
#include "sync/SyncSettings.h"
#include "sync/windows/SyncMessages.h"

#include <cstdio>

namespace vorendel::app {
namespace {

int tell(FILE *stream, const QString &text, int exitCode)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    return exitCode;
}

std::filesystem::path setFolderOf(const QString &set, const std::filesystem::path &programFolder)
{
    if (set.contains(QLatin1Char('/')))
        return std::filesystem::absolute(std::filesystem::path(set.toStdString()));
    return sets::setFolderPath(programFolder, set);
}

int synchronise(const std::filesystem::path &setFolder)
{
    Result<sets::SetLock> taken = sets::SetLock::take(setFolder);
    if (!taken)
        return tell(stderr, sync::syncFailureText(taken.failure()), 1);
    sets::SetLock lock = std::move(taken).value();
    backup::BackupPeers peers;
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
    if (!outcome.value().keptAgainstRemoval.empty())
        tell(stderr, sync::keptAgainstRemovalText(outcome.value().keptAgainstRemoval), 0);
    if (!outcome.value().conflicts.empty())
        return tell(stderr, sync::syncConflictsText(outcome.value().conflicts), 1);
    return 0;
}

}  // namespace

std::optional<int> runSyncCommand(const CommandLine &line)
{
    if (!line.syncSet)
        return std::nullopt;
    const Result<workspace::ProgramFolderChoice> folder = workspace::chooseProgramFolder(factsOfThisRun(line.folder));
    if (!folder)
        return tell(stderr, programFolderReason(folder.failure()), 1);
    return synchronise(setFolderOf(*line.syncSet, folder.value().folder));
}

}  // namespace vorendel::app
