/*
 * Turns a failed file operation into a sentence the person can read. failureReason chooses the
 * wording by the kind of problem, gets the words for an error number from systemWords and puts the
 * path in front through pathReason. The error number is passed in and errno itself is not read
 * here, so later calls that change errno do not alter the message.
 */
#include "text/windows/FileReasons.h"

#include <cerrno>
#include <cstring>

namespace vorendel::text {

// The path's bytes are read as UTF-8. With the path /tmp/a and the reason "x" the result is
// "/tmp/a: x".
QString pathReason(const std::filesystem::path &path, const QString &reason)
{
    return QString::fromStdString(path.string()) + QStringLiteral(": ") + reason;
}

QString systemWords(int errorNumber)
{
    // The failures a person meets with a diary's files, in words of their own;
    // the rest in the system's words.
    switch (errorNumber) {
    case ENOENT:
        return QStringLiteral("ファイルかフォルダがありません");
    case EACCES:
    case EPERM:
        return QStringLiteral("読み書きが許されていません");
    case ENOSPC:
        return QStringLiteral("ディスクに空きがありません");
    case EDQUOT:
        return QStringLiteral("使えるディスクの容量を超えました");
    case EROFS:
        return QStringLiteral("書き込みのできないディスクです");
    case EISDIR:
        return QStringLiteral("ファイルではなくフォルダです");
    case ENOTDIR:
        return QStringLiteral("途中の名前がフォルダではありません");
    case EEXIST:
        return QStringLiteral("同じ名前のファイルかフォルダがすでにあります");
    case ENOTEMPTY:
        return QStringLiteral("フォルダが空ではありません");
    case EIO:
        return QStringLiteral("ディスクの読み書きに失敗しました");
    case ENAMETOOLONG:
        return QStringLiteral("名前が長すぎます");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます");
    case EBUSY:
        return QStringLiteral("ほかのプログラムが使っています");
    case ELOOP:
        return QStringLiteral("リンクが循環しています");
    case EXDEV:
        return QStringLiteral("別のディスクへは移せません");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます");
    case ENOMEM:
        return QStringLiteral("メモリが足りません");
    default:
        // strerror answers in the locale's encoding, hence fromLocal8Bit, which also copies the
        // text before another call can overwrite it.
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

QString notARegularFileWords()
{
    return QStringLiteral("通常のファイルではありません");
}

QString failureReason(const Failure &failure)
{
    switch (failure.problem) {
    case Problem::System:
        return pathReason(failure.path, systemWords(failure.systemError));
    case Problem::NotARegularFile:
    case Problem::EntryNotARegularFile:
        return pathReason(failure.path, notARegularFileWords());
    case Problem::CodePageUnavailable:
        // Uses strerror and not systemWords, whose sentences speak of files and disks: ENOENT
        // would read as a missing file here.
        return QStringLiteral("文字コード CP932 (Shift_JIS) を変換できません（glibc の iconv: %1）")
            .arg(QString::fromLocal8Bit(std::strerror(failure.systemError)));
    default:
        // Without the check an empty path would give a text starting with ": ".
        return failure.path.empty() ? failure.peerText : pathReason(failure.path, failure.peerText);
    }
}

}  // namespace vorendel::text
