/*
 * Puts saved changes and failures into Japanese words: a change becomes a version's message, a
 * failure a reason that goes with its path. Failures that are not the history's own are worded by
 * text::failureReason.
 */
#include "history/windows/HistoryWords.h"

#include "text/windows/FileReasons.h"

namespace vorendel::history {

namespace {

// The numbers are not padded: year 2004, month 4, day 3 gives 2004年4月3日.
QString dayName(QDate date)
{
    return QString::number(date.year()) + QStringLiteral("年") + QString::number(date.month()) + QStringLiteral("月") +
           QString::number(date.day()) + QStringLiteral("日");
}

}  // namespace

QString changeWords(const text::SavedChange &change)
{
    using Kind = text::SavedChange::Kind;
    // There is no default case, so a compiler that warns of unhandled enum values points here when
    // a kind is added. The settings kinds leave the date unused.
    switch (change.kind) {
    case Kind::EntryWritten:
        return dayName(change.date) + QStringLiteral("の日記を変更");
    case Kind::EntryDeleted:
        return dayName(change.date) + QStringLiteral("の日記を削除");
    case Kind::EntryRestored:
        return dayName(change.date) + QStringLiteral("の日記を復元");
    case Kind::FormatSettings:
        return QStringLiteral("HTML書式設定を変更");
    case Kind::FtpSettings:
        return QStringLiteral("FTP設定を変更");
    case Kind::SiteSettings:
        return QStringLiteral("サイト設定を変更");
    case Kind::PictureAdded:
        return dayName(change.date) + QStringLiteral("の画像を追加");
    }
    // Reached only by a value outside the kinds above; the message is then a null string.
    return {};
}

QString firstVersionWords()
{
    return QStringLiteral("日記の履歴を開始");
}

QString historyFailureReason(const Failure &failure)
{
    switch (failure.problem) {
    case Problem::HistoryFailed:
        // A system error number is worded by itself; only when it is 0 does peerText go into the
        // brackets.
        if (failure.systemError != 0)
            return text::pathReason(failure.path, text::systemWords(failure.systemError));
        return text::pathReason(failure.path, QStringLiteral("履歴のリポジトリを使えません（") + failure.peerText +
                                                  QStringLiteral("）。"));
    case Problem::HistoryLocked:
        return text::pathReason(failure.path, QStringLiteral("ほかのプログラムが履歴のリポジトリを使っています。"));
    case Problem::NoHistory:
        return text::pathReason(failure.path, QStringLiteral("このセットにはまだ履歴がありません。"));
    default:
        return text::failureReason(failure);
    }
}

}  // namespace vorendel::history
