#include "FtpSettingsKeeper.h"

#include "settings/FtpSettingsFile.h"
#include "settings/UrlCredentials.h"
#include "text/SaveRecorder.h"

namespace vorendel::settings {

FtpSettingsKeeper::FtpSettingsKeeper(std::filesystem::path setFolder, const credentials::CredentialStore &store)
    : m_setFolder(std::move(setFolder)), m_store(store), m_key(credentials::setPasswordKey(m_setFolder))
{
}

FtpKeepingReport FtpSettingsKeeper::load(FtpSettings &settings)
{
    FtpKeepingReport report;
    Status storeFailure;
    const FtpSettingsRead read = readFtpSettingsFile(m_setFolder, settings, [&] {
        Result<std::optional<QString>> stored = m_store.read(m_key);
        if (!stored) {
            m_storedPasswordUnknown = true;
            storeFailure = stored.failure();
            return QString();
        }
        return stored.value().value_or(QString());
    });
    // A hand-made line 2 may hold "user:password@": moved out here, it
    // leaves the file at the next closing like a line-5 password.
    if (read.passwordFromFile | takeCredentialsOutOfUrl(settings))
        m_passwordFromFile = settings.Password;
    m_passwordAtOpening = settings.Password;
    if (!storeFailure)
        report.store = storeProblemOnce(storeFailure);
    if (!read.reading) {
        m_keepFile = true;
        report.fileStepFailed = FtpKeepingReport::FileStep::Read;
        report.file = read.reading;
    }
    if (!read.deletion) {
        report.fileStepFailed = FtpKeepingReport::FileStep::DeleteCutShort;
        report.file = read.deletion;
    } else if (read.damaged) {
        // A file cut short has just been removed: that removal is a version.
        // Any other opening changes nothing and asks the history for nothing.
        recordSave();
    }
    return report;
}

FtpKeepingReport FtpSettingsKeeper::save(const FtpSettings &settings)
{
    FtpKeepingReport report;
    // The unread file and the password that goes with it stay as they are;
    // the person was told at opening.
    if (m_keepFile || !shouldSaveFtpSettings(m_setFolder, settings))
        return report;
    // Unknown to us, the store may hold a password that an unchanged record
    // would overwrite with nothing; the person was told at opening.
    const bool storeMayHoldAnother = m_storedPasswordUnknown && settings.Password == m_passwordAtOpening;
    Status stored = storeMayHoldAnother ? Status::success() : m_store.write(m_key, settings.Password);
    // A password that came in line 5 stays there while the store cannot take
    // it: clearing the line would lose the only copy.
    const bool keepLine5 = !stored && m_passwordFromFile && *m_passwordFromFile == settings.Password;
    if (!stored) {
        report.store = storeProblemOnce(stored);
        report.passwordKeptInLine5 = keepLine5;
    }
    if (Status written = writeFtpSettingsFile(m_setFolder, settings, keepLine5 ? settings.Password : QString());
        !written) {
        report.fileStepFailed = FtpKeepingReport::FileStep::Write;
        report.file = written;
    } else {
        recordSave();
    }
    return report;
}

void FtpSettingsKeeper::recordSave()
{
    if (m_recorder)
        m_recorder->recordSave({text::SavedChange::Kind::FtpSettings, {}, FtpSettingsFileName});
}

Status FtpSettingsKeeper::storeProblemOnce(const Status &failed)
{
    if (m_toldStoreProblem)
        return Status::success();
    m_toldStoreProblem = true;
    return failed;
}

}  // namespace vorendel::settings
