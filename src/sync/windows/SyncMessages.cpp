/*
 * Puts a sync's outcome, failures and conflicts into the Japanese words the person reads. Some
 * functions give plain text for the status line or terminal, others wrap such text in a
 * ui::Message for the window, so both places say the same. Paths of entries go through
 * conflictFileName and appear as dates.
 */
#include "sync/windows/SyncMessages.h"

#include "backup/windows/BackupMessages.h"
#include "credentials/windows/KeyringReasons.h"
#include "text/windows/FileReasons.h"

#include <QStringList>

namespace vorendel::sync {

SyncWords syncWords()
{
    // Filled by position: externalChanges, then merge. Both are QStrings, so swapping them would
    // still compile and put the wrong message on each version.
    return {QStringLiteral("外部での変更"), QStringLiteral("別のパソコンの日記と同期")};
}

QString syncRunningText()
{
    return QStringLiteral("同期中…");
}

QString syncDoneText(const SyncOutcome &outcome)
{
    return QStringLiteral("同期しました（受信 %1 日分、送信 %2 日分）").arg(outcome.daysReceived).arg(outcome.daysSent);
}

// Missing history and a remote that is unset or not found get a sentence of their own. The other
// causes start with the line that the sync failed, and the reason follows below it.
QString syncFailureText(const Failure &failure)
{
    const QString path = QString::fromStdString(failure.path.string());
    switch (failure.problem) {
    case Problem::NoHistory:
        return QStringLiteral("このセットにはまだ履歴がありません。");
    case Problem::SyncRemoteNotSet:
        return QStringLiteral("同期先が設定されていません。");
    case Problem::SyncRemoteGone:
        // For this problem and SyncKeptRejected, path carries the remote's URL, not a file.
        return QStringLiteral("同期先が見つかりません。\n") + path;
    case Problem::SyncKeptRejected:
        return QStringLiteral("同期できませんでした。\n別のパソコンが同じときに同期し続けています。少し待ってから同期し直して下さい。\n") + path;
    case Problem::SyncFailed:
        return QStringLiteral("同期できませんでした。\n") + failure.peerText;
    case Problem::SetInUse:
        return QStringLiteral("同期できませんでした。\nこのセットは別の Vorendel で開かれています。");
    case Problem::Keyring:
        return QStringLiteral("同期できませんでした。\n") + credentials::storeFailureReason(failure);
    case Problem::BackupHostKeyUnknown:
    case Problem::BackupHostKeyChanged: {
        // The same words as for a backup, after the sync's own first line.
        const QString backupText = backup::backupFailureText(failure);
        // Section 1 onwards drops the backup's first line: "A\nB\nC" becomes "B\nC".
        return QStringLiteral("同期できませんでした。\n") + backupText.section(QLatin1Char('\n'), 1);
    }
    // A locked history and file failures end here, worded by the shared file reasons.
    default:
        return QStringLiteral("同期できませんでした。\n") + text::failureReason(failure);
    }
}

ui::Message syncAtOpenCloseQuestion()
{
    return {ui::ProgramShortName, QStringLiteral("このセットを開くときと閉じるときに同期しますか？"),
            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
}

ui::Message closingSyncFailedMessage(const Failure &failure)
{
    return ui::errorMessage(syncFailureText(failure));
}

ui::Message keptAgainstRemovalMessage(const std::vector<std::filesystem::path> &paths)
{
    return {ui::ProgramShortName, keptAgainstRemovalText(paths), QMessageBox::Information, QMessageBox::Ok,
            QMessageBox::Ok};
}

ui::Message conflictNotSettledMessage(const Failure &failure)
{
    // Not built on syncFailureText, whose first line would speak of a failed sync when it was the
    // choice that failed.
    return ui::errorMessage(QStringLiteral("選んだ日記を残せませんでした。\n") + text::failureReason(failure));
}

QString conflictWindowTitle()
{
    return QStringLiteral("同期の競合");
}

QString conflictText()
{
    return QStringLiteral("この日の日記は別のパソコンでも変更されています");
}

QString conflictFileName(const std::filesystem::path &relative)
{
    if (!relative.has_parent_path())
        return QString::fromStdString(relative.string());
    // The folder's first four characters are the year and the rest the month; toInt drops leading
    // zeros, so 202404/03.qhs reads 2024, 4 and 3.
    const QString month = QString::fromStdString(relative.parent_path().string());
    const QString day = QString::fromStdString(relative.stem().string());
    return QStringLiteral("%1年%2月%3日").arg(month.left(4).toInt()).arg(month.mid(4).toInt()).arg(day.toInt());
}

QString syncConflictsText(const std::vector<std::filesystem::path> &conflicts)
{
    // The lead sentence stands even for an empty list, so the caller checks first whether there
    // are conflicts.
    QStringList lines{QStringLiteral("次の日記は別のパソコンでも変更されています。このパソコンの日記をファイルに、別のパソコンの日記を履歴に残しました。次にセットを開いたときに、どちらを残すか選べます。")};
    for (const std::filesystem::path &path : conflicts)
        lines.append(conflictFileName(path));
    return lines.join(QLatin1Char('\n'));
}

QString keptAgainstRemovalText(const std::vector<std::filesystem::path> &paths)
{
    QStringList lines{QStringLiteral("次の日記は一方のパソコンで削除され、もう一方で変更されていたので、変更された日記を残しました。")};
    for (const std::filesystem::path &path : paths)
        lines.append(conflictFileName(path));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace vorendel::sync
