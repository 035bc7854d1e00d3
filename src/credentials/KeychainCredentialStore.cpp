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

QString describe(const QKeychain::Job &job)
{
    const QString reason = job.errorString();
    const QString prefix = QStringLiteral("パスワードの保管場所（キーリング）を使えません");
    return reason.isEmpty() ? prefix + QStringLiteral("。") : prefix + QStringLiteral("：") + reason;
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
        return Status::failure(describe(job));
    return std::optional<QString>(job.textData());
}

Status KeychainCredentialStore::write(const QString &key, const QString &secret) const
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(secret);
    runToEnd(job);
    return job.error() == QKeychain::NoError ? Status::success() : Status::failure(describe(job));
}

Status KeychainCredentialStore::remove(const QString &key) const
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    runToEnd(job);
    if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound)
        return Status::success();
    return Status::failure(describe(job));
}

}  // namespace vorendel::credentials
