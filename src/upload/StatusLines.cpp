/*
 * Builds the Japanese status texts from the arguments alone, keeping no state; each public
 * function adds the closing CR LF itself.
 */
#include "upload/StatusLines.h"

namespace vorendel::upload {
namespace {

const QString CrLf = QStringLiteral("\r\n");

// Leaves off the closing CR LF, which StateLine adds; only state 11 uses errorDescription.
QString stateText(int state, const QString &errorDescription)
{
    switch (state) {
    case 1:
        return QStringLiteral("接続先を探しています...");
    case 2:
        return QStringLiteral("接続先を発見しました");
    case 3:
        return QStringLiteral("接続しています...");
    case 4:
        return QStringLiteral("接続完了しました");
    // States 5 to 8 share one text, so a step from 5 to 6 gives the same line again.
    case 5:
    case 6:
    case 7:
    case 8:
        return QStringLiteral("データ送受信中");
    case 9:
        return QStringLiteral("接続を切断しています...");
    case 10:
        return QStringLiteral("正常に切断できました");
    case 11:
        return QStringLiteral("エラーが発生しました！") + CrLf + QStringLiteral("    ") + errorDescription;
    case 12:
        return QStringLiteral("全ての動作が完了しました");
    default:
        // Any number outside 1 to 12, such as 0, makes StateLine return a bare CR LF.
        return {};
    }
}

}  // namespace

QString StateLine(int state, const QString &errorDescription)
{
    return stateText(state, errorDescription) + CrLf;
}

QString DirectoryChangeLine()
{
    return QStringLiteral("**ディレクトリ変更要求をします**") + CrLf;
}

QString FileTransferLine()
{
    return QStringLiteral("**ファイルを転送します**") + CrLf;
}

QString FailureLine(const TransferError &error)
{
    // Description "timeout" with number 28 gives "!!!timeout(28)" and CR LF.
    return QStringLiteral("!!!") + error.description + QLatin1Char('(') + QString::number(error.number) +
           QLatin1Char(')') + CrLf;
}

}  // namespace vorendel::upload
