#pragma once

#include <QString>

namespace vorendel::tests {

// What the status window shows, byte for byte, for the two requests of an
// upload that goes well: the CD on a new connection, then the SEND on it.
inline QString directoryChangeReport()
{
    return QString::fromUtf8("**ディレクトリ変更要求をします**\r\n"
                             "接続先を探しています...\r\n"
                             "接続先を発見しました\r\n"
                             "接続しています...\r\n"
                             "接続完了しました\r\n"
                             "データ送受信中\r\n"
                             "データ送受信中\r\n"
                             "データ送受信中\r\n"
                             "データ送受信中\r\n"
                             "全ての動作が完了しました\r\n");
}

inline QString fileTransferReport()
{
    return QString::fromUtf8("**ファイルを転送します**\r\n"
                             "データ送受信中\r\n"
                             "データ送受信中\r\n"
                             "データ送受信中\r\n"
                             "データ送受信中\r\n"
                             "接続を切断しています...\r\n"
                             "正常に切断できました\r\n"
                             "全ての動作が完了しました\r\n");
}

// The whole report of an upload that goes well.
inline QString fullUploadText()
{
    return directoryChangeReport() + fileTransferReport();
}

}  // namespace vorendel::tests
