/*
 * Puts the outcomes of backup and restore into the Japanese text the person reads.
 * backupFailureText and restoreFailureText first look for problems with a sentence of their own;
 * the rest get a general first line followed by the reason from reasonText. Problems that
 * reasonText does not know either go on to the shared file reasons.
 */
#include "backup/windows/BackupMessages.h"

#include "credentials/windows/KeyringReasons.h"
#include "sets/windows/SetMessages.h"
#include "text/windows/FileReasons.h"

namespace vorendel::backup {
namespace {

// The path may hold a destination's URL rather than a file, as destinationFailure fills it.
QString pathText(const Failure &failure)
{
    return QString::fromStdString(failure.path.string());
}

// The reason after "バックアップできませんでした。".
QString reasonText(const Failure &failure)
{
    // Which field is filled depends on the problem: an unknown host key carries "host:port" in
    // peerText, a changed one the known_hosts file in path.
    switch (failure.problem) {
    case Problem::BackupDestinationUnusable:
        return QStringLiteral("バックアップ先には、フォルダー（/ で始まるパス）か、ssh:// または https:// で始まるアドレスを書いて下さい。");
    case Problem::BackupHostKeyUnknown:
        return QStringLiteral("サーバー %1 のホスト鍵を確かめられないため、接続を切りました。").arg(failure.peerText);
    case Problem::BackupHostKeyChanged:
        return QStringLiteral("サーバーのホスト鍵が、%1 に記録されたものから変わっています。接続を切りました。").arg(pathText(failure));
    case Problem::Keyring:
        return credentials::storeFailureReason(failure);
    case Problem::BackupFailed:
        // The words of libgit2 or of the destination, shown as they came.
        return failure.peerText;
    default:
        return text::failureReason(failure);
    }
}

}  // namespace

QString backupDoneText()
{
    return QStringLiteral("バックアップしました。");
}

QString backupRunningText()
{
    return QStringLiteral("バックアップしています...");
}

QString backupFailureText(const Failure &failure)
{
    switch (failure.problem) {
    case Problem::NoHistory:
        return QStringLiteral("このセットにはまだ履歴がありません。");
    case Problem::BackupDestinationNotSet:
        return QStringLiteral("バックアップ先が設定されていません。");
    case Problem::BackupDestinationGone:
        return QStringLiteral("バックアップ先が見つかりません。\n") + pathText(failure);
    case Problem::BackupDiverged:
        return QStringLiteral("バックアップ先に、このセットにない版があります。\n") + pathText(failure);
    default:
        return QStringLiteral("バックアップできませんでした。\n") + reasonText(failure);
    }
}

QString restoreFailureText(const Failure &failure)
{
    // BackupDestinationGone is worded differently from backupFailureText: here the missing folder
    // is the backup to be read, not a place to write to.
    switch (failure.problem) {
    case Problem::BackupDestinationGone:
        return QStringLiteral("バックアップが見つかりません。\n") + pathText(failure);
    case Problem::SetExists:
        return QStringLiteral("同じ名前のセットかフォルダーがすでにあります。\n") + pathText(failure);
    // The reasons a name is refused are worded by the set messages, so they read the same as
    // elsewhere.
    case Problem::SetNameDots:
    case Problem::SetNameSeparator:
    case Problem::SetNameControlCharacter:
    case Problem::SetNameNotInCodePage:
    case Problem::SetNameChangedByCodePage:
    case Problem::SetNameTooLong:
        return sets::setNameReason(failure);
    case Problem::SetNameNoFolder:
        return QStringLiteral("このセットの名前はフォルダ名に使えません。");
    default:
        return QStringLiteral("バックアップから戻せませんでした。\n") + reasonText(failure);
    }
}

QString lastBackupText(const std::optional<QDateTime> &lastBackup)
{
    if (!lastBackup)
        return QStringLiteral("前回のバックアップ: まだありません");
    // Converted for display: a backup kept as 20:30 UTC reads 05:30 of the next day at UTC+9.
    return QStringLiteral("前回のバックアップ: ") + lastBackup->toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

// `days` goes into the text as given, so 14 reads "14 日たちました". The last button is the default, so
// pressing Enter does not start a backup.
ui::Message closingBackupQuestion(int days)
{
    return {ui::ProgramShortName,
            QStringLiteral("前回のバックアップから %1 日たちました。今バックアップしますか？").arg(days),
            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
}

ui::Message closingBackupFailedMessage(const Failure &failure)
{
    return ui::errorMessage(backupFailureText(failure));
}

// Uses reasonText directly, because backupFailureText would add its own line about a failed backup
// below the one about saving.
ui::Message backupSettingsNotKeptMessage(const Failure &failure)
{
    return ui::errorMessage(QStringLiteral("バックアップの設定を保存できませんでした。\n") + reasonText(failure));
}

ui::Message syncSettingsNotKeptMessage(const Failure &failure)
{
    return ui::errorMessage(QStringLiteral("同期の設定を保存できませんでした。\n") + reasonText(failure));
}

}  // namespace vorendel::backup
