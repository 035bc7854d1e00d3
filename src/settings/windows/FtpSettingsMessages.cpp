#include "settings/windows/FtpSettingsMessages.h"

#include "credentials/windows/KeyringReasons.h"
#include "text/windows/FileReasons.h"

namespace vorendel::settings {

QString storeProblemText(const FtpKeepingReport &report)
{
    if (report.store)
        return {};
    return credentials::storeFailureReason(report.store.failure()) +
           (report.passwordKeptInLine5
                ? QStringLiteral("\r\nFTP.cfg の5行目にあったパスワードは、そのまま残してあります。")
                : QStringLiteral("\r\nFTPのパスワードはこの実行の間だけ保持され、保存されません。"));
}

QString fileProblemText(const FtpKeepingReport &report)
{
    if (report.file)
        return {};
    switch (report.fileStepFailed) {
    case FtpKeepingReport::FileStep::Read:
        return QStringLiteral("FTP設定 FTP.cfg を読めませんでした。FTP設定は空のまま始めます。\r\n"
                              "FTP.cfg は消さずにそのまま残し、終了するときにも書き換えません"
                              "（この実行中に変えたFTP設定とパスワードは保存されません）。\r\n") +
               text::failureReason(report.file.failure());
    case FtpKeepingReport::FileStep::DeleteCutShort:
        return QStringLiteral("途中で終わっている FTP.cfg を削除できませんでした。\r\n") + text::failureReason(report.file.failure());
    case FtpKeepingReport::FileStep::Write:
        return QStringLiteral("FTP設定 FTP.cfg を保存できませんでした。\r\n") + text::failureReason(report.file.failure());
    }
    return text::failureReason(report.file.failure());
}

}  // namespace vorendel::settings
