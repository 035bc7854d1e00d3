#include "FtpSettingsKeeper.h"

#include "settings/FtpSettingsFile.h"
#include "settings/UrlCredentials.h"

namespace vorendel::settings {

namespace {

const QString KeptForThisRunOnly =
    QStringLiteral("\r\nFTPのパスワードはこの実行の間だけ保持され、保存されません。");
const QString Line5Kept = QStringLiteral("\r\nFTP.cfg の5行目にあったパスワードは、そのまま残してあります。");
const QString NotReadKept =
    QStringLiteral("FTP設定 FTP.cfg を読めませんでした。FTP設定は空のまま始めます。\r\n"
                   "FTP.cfg は消さずにそのまま残し、終了するときにも書き換えません"
                   "（この実行中に変えたFTP設定とパスワードは保存されません）。\r\n");

}  // namespace

FtpSettingsKeeper::FtpSettingsKeeper(std::filesystem::path setFolder, const credentials::CredentialStore &store)
    : m_setFolder(std::move(setFolder)), m_store(store), m_key(credentials::SetPasswordKey(m_setFolder))
{
}

FtpKeepingReport FtpSettingsKeeper::Load(FtpSettings &settings)
{
    FtpKeepingReport report;
    QString storeFailure;
    const FtpSettingsRead read = ReadFtpSettingsFile(m_setFolder, settings, [&] {
        Result<std::optional<QString>> stored = m_store.read(m_key);
        if (!stored) {
            m_storedPasswordUnknown = true;
            storeFailure = stored.reason();
            return QString();
        }
        return stored.value().value_or(QString());
    });
    // A hand-made line 2 may hold "user:password@": moved out here, it
    // leaves the file at the next closing like a line-5 password.
    if (read.PasswordFromFile | TakeCredentialsOutOfUrl(settings))
        m_passwordFromFile = settings.Password;
    m_passwordAtOpening = settings.Password;
    if (!storeFailure.isEmpty())
        report.StoreProblem = storeProblemOnce(storeFailure + KeptForThisRunOnly);
    if (!read.Reading) {
        m_keepFile = true;
        report.FileProblem = NotReadKept + read.Reading.reason();
    }
    if (!read.Deletion)
        report.FileProblem = QStringLiteral("途中で終わっている FTP.cfg を削除できませんでした。\r\n") + read.Deletion.reason();
    return report;
}

FtpKeepingReport FtpSettingsKeeper::Save(const FtpSettings &settings)
{
    FtpKeepingReport report;
    // The unread file and the password that goes with it stay as they are;
    // the person was told at opening.
    if (m_keepFile || !ShouldSaveFtpSettings(m_setFolder, settings))
        return report;
    // Unknown to us, the store may hold a password that an unchanged record
    // would overwrite with nothing; the person was told at opening.
    const bool storeMayHoldAnother = m_storedPasswordUnknown && settings.Password == m_passwordAtOpening;
    Status stored = storeMayHoldAnother ? Status::success() : m_store.write(m_key, settings.Password);
    // A password that came in line 5 stays there while the store cannot take
    // it: clearing the line would lose the only copy.
    const bool keepLine5 = !stored && m_passwordFromFile && *m_passwordFromFile == settings.Password;
    if (!stored)
        report.StoreProblem = storeProblemOnce(stored.reason() + (keepLine5 ? Line5Kept : KeptForThisRunOnly));
    if (Status written = WriteFtpSettingsFile(m_setFolder, settings, keepLine5 ? settings.Password : QString());
        !written)
        report.FileProblem = QStringLiteral("FTP設定 FTP.cfg を保存できませんでした。\r\n") + written.reason();
    return report;
}

QString FtpSettingsKeeper::storeProblemOnce(const QString &text)
{
    if (m_toldStoreProblem)
        return {};
    m_toldStoreProblem = true;
    return text;
}

}  // namespace vorendel::settings
