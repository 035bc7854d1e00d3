/*
 * Keeps passwords in the desktop keyring through QtKeychain, making its asynchronous jobs look
 * like plain blocking calls. Reading, writing and removing each set up one job, let runToEnd wait
 * for it and turn the job's error into a Status or Result; move is built from those three. The
 * functions at the end derive a key from a set's folder, so that a password can follow its set
 * through a rename or go with it on deletion.
 */
#include "CredentialStore.h"

#include "sets/SetFolders.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

#include <memory>
#include <system_error>

namespace vorendel::settings {
namespace fs = std::filesystem;

namespace {

// Runs the job to its end. The store answers over D-Bus, so the wait
// processes events in a local loop; the caller's windows keep painting.
void runToEnd(QKeychain::Job &job)
{
    // The jobs live on the callers' stacks and are asked for their result after the wait, so they
    // must not delete themselves.
    job.setAutoDelete(false);
    // Without a usable keyring the job fails instead of storing the password as plain text.
    job.setInsecureFallback(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    // If the job finished inside start(), quit() has already run on a loop that was not yet
    // running; entering exec() now would wait for a signal that has passed.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QString describe(const QKeychain::Job &job)
{
    const QString reason = job.errorString();
    const QString prefix = QStringLiteral("パスワードの保管場所（キーリング）を使えません");
    return reason.isEmpty() ? prefix + QStringLiteral("。") : prefix + QStringLiteral("：") + reason;
}

}  // namespace

CredentialStore::CredentialStore(QString service) : m_service(std::move(service)) {}

Result<std::optional<QString>> CredentialStore::read(const QString &key) const
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    runToEnd(job);
    if (job.error() == QKeychain::EntryNotFound)
        return std::optional<QString>();
    // A missing entry was answered above with an empty optional, so callers can tell "no password
    // stored" from a keyring that failed.
    if (job.error() != QKeychain::NoError)
        return Status::failure(describe(job));
    return std::optional<QString>(job.textData());
}

Status CredentialStore::write(const QString &key, const QString &secret) const
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(secret);
    runToEnd(job);
    return job.error() == QKeychain::NoError ? Status::success() : Status::failure(describe(job));
}

Status CredentialStore::remove(const QString &key) const
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    runToEnd(job);
    // An entry that is already absent counts as removed, so callers need not look first.
    if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound)
        return Status::success();
    return Status::failure(describe(job));
}

Status CredentialStore::move(const QString &oldKey, const QString &newKey) const
{
    Result<std::optional<QString>> held = read(oldKey);
    if (!held)
        return held.failure();
    // With nothing to move, an entry left under the new key is cleared; otherwise the renamed set
    // would pick up a password that was not its own.
    if (!held.value())
        return remove(newKey);
    if (Status written = write(newKey, *held.value()); !written)
        return written;
    // The old entry goes only after the new one is written, so a failed write leaves the password
    // where it was.
    return remove(oldKey);
}

// The key is the folder's full path with links resolved, so moving the program folder changes the
// key of its sets.
QString SetPasswordKey(const fs::path &setFolder)
{
    // The program folder exists even when the set folder is gone (after a
    // rename or delete), so links above the set resolve the same way always.
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::absolute(setFolder, error), error);
    if (error)
        resolved = fs::absolute(setFolder, error).lexically_normal();
    // A trailing slash leaves the last part empty: "/sets/a/" becomes "/sets/a", so both spellings
    // give one key.
    if (!resolved.has_filename())
        resolved = resolved.parent_path();
    return QString::fromStdString(resolved.string());
}

Status MoveSetPassword(const CredentialStore &store, const fs::path &programFolder, const QString &oldName,
                         const QString &newName)
{
    return store.move(SetPasswordKey(sets::SetFolderPath(programFolder, oldName)),
                      SetPasswordKey(sets::SetFolderPath(programFolder, newName)));
}

Status RemoveSetPassword(const CredentialStore &store, const fs::path &programFolder, const QString &name)
{
    return store.remove(SetPasswordKey(sets::SetFolderPath(programFolder, name)));
}

}  // namespace vorendel::settings
