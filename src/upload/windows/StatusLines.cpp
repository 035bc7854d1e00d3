/*
 * Builds the Japanese text of the upload's status lines from the values passed in, keeping no
 * state between calls. The line functions add the CR LF, while failureDescription returns a bare
 * sentence for them to embed. It tests the failure's kind, the server's reply and the transfer
 * code in a fixed order, then falls back on sentenceFor, whose empty result means an unforeseen
 * code. State 11 and failureLine both go through it, so a transfer failure reads the same in
 * either place.
 */
#include "upload/windows/StatusLines.h"

#include "text/windows/FileReasons.h"

#include "upload/TransferFailureCodes.h"

#include <curl/curl.h>

namespace vorendel::upload {
namespace {

const QString CrLf = QStringLiteral("\r\n");

QString stateText(int state, const Status &outcome)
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
    // States 5 to 8 share one text, so a change from one to another writes the same line again.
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
        // The failure is read only when outcome holds one; after a success the second line is just
        // the four blanks.
        return QStringLiteral("エラーが発生しました！") + CrLf + QStringLiteral("    ") +
               (outcome ? QString() : failureDescription(outcome.failure()));
    case 12:
        return QStringLiteral("全ての動作が完了しました");
    // An unknown state gives empty text, which stateLine turns into a blank line.
    default:
        return {};
    }
}

// An FTP reply of refusal: three digits, the first 4 or 5.
bool isServerRefusal(const QString &reason)
{
    // The size test comes first because at() needs a valid index. "550 Denied" passes, "226 Done"
    // fails on its first digit and "55" on its length.
    return reason.size() >= 3 && (reason.at(0) == QLatin1Char('4') || reason.at(0) == QLatin1Char('5')) &&
           reason.at(1).isDigit() && reason.at(2).isDigit();
}

// The sentence for a code; empty for a code the upload does not expect.
QString sentenceFor(int code)
{
    // RequestStillRunning, HostKeyNotTrusted and TransferModuleMissing share this switch with
    // libcurl's codes, so their values must differ from those or it does not compile.
    switch (code) {
    case RequestStillRunning:
        return QStringLiteral("前の要求がまだ終わっていません");
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("FTP設定のURLを使えません。「ftp://サーバー名」「ftpes://サーバー名」「ftps://サーバー名」「sftp://サーバー名」か「サーバー名」の形で書いて下さい");
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("この送り方には対応していません。FTP設定のURLを確かめて下さい");
    case CURLE_SSH:
        return QStringLiteral("サーバーとの SSH の通信に失敗しました");
    case HostKeyNotTrusted:
        return QStringLiteral("サーバーのホスト鍵を確かめられないため、パスワードを送らずに接続を切りました");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("サーバー名が見つかりません。FTP設定のURLを確かめて下さい");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("サーバーに接続できません");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("サーバーの応答を読み取れません");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("サーバーがディレクトリの変更を断りました");
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
        return QStringLiteral("サーバーとのデータ接続ができません");
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("ファイルを最後まで送れませんでした");
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("サーバーがファイルの書き込みを断りました");
    case CURLE_READ_ERROR:
        return QStringLiteral("送るファイルを読み込めませんでした");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("サーバーから応答がないため、要求を打ち切りました");
    case CURLE_FILE_COULDNT_READ_FILE:
        return QStringLiteral("送るファイルを読めません");
    case CURLE_GOT_NOTHING:
        return QStringLiteral("サーバーが何も答えずに接続を切りました");
    case CURLE_SEND_ERROR:
        return QStringLiteral("サーバーへデータを送れませんでした");
    case CURLE_RECV_ERROR:
        return QStringLiteral("サーバーからデータを受け取れませんでした");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("サーバーがログインを断りました。ユーザー名とパスワードを確かめて下さい");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("サーバーの証明書を確かめられないため、パスワードを送らずに接続を切りました");
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return QStringLiteral("サーバーの証明書が、信頼した時のものから変わっています。パスワードを送らずに接続を切りました");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("サーバーが暗号化（TLS）に応じないため、パスワードを送らずに接続を切りました");
    case CURLE_QUOTE_ERROR:
        return QStringLiteral("サーバーが送ったファイルを頁の名前に変えられませんでした。前の頁はそのままです");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("サーバーにそのファイルかディレクトリがありません");
    case TransferModuleMissing:
        return QStringLiteral("送信に使う部品（libvorendel-transfer.so）を読み込めません。Vorendel を入れ直して下さい");
    default:
        return {};
    }
}

// The transfer's words, after the file they concern when there is one.
QString reasonOf(const Failure &failure)
{
    // With the path "/a/b.html" and the words "No access" the result is "/a/b.html: No access";
    // without a path it is the words alone.
    if (failure.path.empty())
        return failure.peerText;
    return QString::fromStdString(failure.path.string()) + QStringLiteral(": ") + failure.peerText;
}

}  // namespace

QString stateLine(int state, const Status &outcome)
{
    return stateText(state, outcome) + CrLf;
}

QString pageModeNotKeptLine()
{
    return QStringLiteral("（このサーバーではページの属性を保てません）") + CrLf;
}

QString directoryChangeLine()
{
    return QStringLiteral("**ディレクトリ変更要求をします**") + CrLf;
}

QString fileTransferLine()
{
    return QStringLiteral("**ファイルを転送します**") + CrLf;
}

QString pageProgressLine(int number, int total, const QString &fileName)
{
    // The file name is filled in last, so a "%1" within it is not taken for a place marker.
    return QStringLiteral("%1 / %2: %3").arg(number).arg(total).arg(fileName) + CrLf;
}

QString failureLine(const Failure &failure)
{
    return QStringLiteral("!!!") + failureDescription(failure) + QLatin1Char('(') + QString::number(failure.transferCode) +
           QLatin1Char(')') + CrLf;
}

QString recordFailureLine(const Failure &failure)
{
    // The number in brackets is systemError here, where failureLine gives transferCode.
    return QStringLiteral("!!!アップロードの記録を書き込めません：") + text::failureReason(failure) + QLatin1Char('(') +
           QString::number(failure.systemError) + QLatin1Char(')') + CrLf;
}

QString failureDescription(const Failure &failure)
{
    // Tested first, so a size mismatch is told as such whatever code or reply came with it.
    if (failure.problem == Problem::SizeOnServerDiffers)
        return QStringLiteral("サーバー上の大きさが送ったものと違います");
    // The refusal is quoted behind the code's sentence: CURLE_LOGIN_DENIED with "530 Not logged
    // in" gives the login sentence, then that reply in brackets. For a code without a sentence, a
    // general refusal stands in front instead.
    if (isServerRefusal(reasonOf(failure))) {
        const QString sentence = sentenceFor(failure.transferCode);
        return (sentence.isEmpty() ? QStringLiteral("サーバーが要求を断りました") : sentence) +
               QStringLiteral("（サーバーの応答：") + reasonOf(failure) + QStringLiteral("）");
    }
    // sentenceFor has no case for HostKeyChanged, so without this branch the failure would end in
    // the general FTP text below. The path names the file that holds the recorded key.
    if (failure.transferCode == HostKeyChanged)
        return QStringLiteral("サーバーのホスト鍵が、%1 に記録されたものから変わっています。パスワードを送らずに接続を切りました")
            .arg(QString::fromStdString(failure.path.string()));
    // The reason comes from text::failureReason here, while the next branch quotes the path and
    // peerText through reasonOf.
    if (failure.problem == Problem::NotARegularFile)
        return sentenceFor(failure.transferCode) + QStringLiteral("：") + text::failureReason(failure);
    if (failure.transferCode == CURLE_FILE_COULDNT_READ_FILE || failure.transferCode == TransferModuleMissing)
        return sentenceFor(failure.transferCode) + QStringLiteral("：") + reasonOf(failure);
    // How long the transfer control waited for the server.
    if (failure.problem == Problem::ConnectTimedOut)
        return QStringLiteral("サーバーに %1 秒接続できません").arg(failure.seconds);
    if (failure.problem == Problem::ServerSilent)
        return QStringLiteral("サーバーが %1 秒応答しません").arg(failure.seconds);
    const QString sentence = sentenceFor(failure.transferCode);
    if (!sentence.isEmpty())
        return sentence;
    // A failure nobody foresaw: libcurl's own words are all there is to tell.
    const QString unforeseen = QStringLiteral("FTPの通信に失敗しました");
    // The brackets are left out when there is neither a path nor any words, so no empty pair
    // appears.
    return reasonOf(failure).isEmpty() ? unforeseen : unforeseen + QStringLiteral("（") + reasonOf(failure) + QStringLiteral("）");
}

}  // namespace vorendel::upload
