#include "credentials/KeychainCredentialStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

#include <memory>
#include <system_error>

namespace vorendel::credentials {
namespace fs = std::filesystem;

namespace {

// Runs the job to its end. The store answers over D-Bus, so the wait
// processes events in a local loop; the caller's windows keep painting.
void runToEnd(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The store's own words name what failed (a missing service, a locked
// collection), though only in English.
Failure failureOf(const QKeychain::Job &job)
{
    return peerFailure(Problem::Keyring, job.errorString());
}

}  // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : m_service(std::move(service)) {}

Result<std::optional<QString>> KeychainCredentialStore::read(const QString &key) const
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    runToEnd(job);
    if (job.error() == QKeychain::EntryNotFound)
        return std::optional<QString>();
    if (job.error() != QKeychain::NoError)
        return failureOf(job);
    return std::optional<QString>(job.textData());
}

Status KeychainCredentialStore::write(const QString &key, const QString &secret) const
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(secret);
    runToEnd(job);
    if (job.error() != QKeychain::NoError)
        return failureOf(job);
    return Status::success();
}

Status KeychainCredentialStore::remove(const QString &key) const
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    runToEnd(job);
    if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound)
        return Status::success();
    return failureOf(job);
}

}  // namespace vorendel::credentials
