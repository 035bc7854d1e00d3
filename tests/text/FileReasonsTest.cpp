#include "text/windows/FileReasons.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using namespace vorendel;

TEST(SystemWords, namesTheFailuresOfADiarysFilesInJapaneseAndTheRestInTheSystemsWords)
{
    EXPECT_EQ(textfile::SystemWords(ENOSPC), QStringLiteral("ディスクに空きがありません"));
    EXPECT_EQ(textfile::SystemWords(EACCES), QStringLiteral("読み書きが許されていません"));
    EXPECT_EQ(textfile::SystemWords(ENOENT), QStringLiteral("ファイルかフォルダがありません"));
    EXPECT_EQ(textfile::SystemWords(EPROTO), QString::fromLocal8Bit(std::strerror(EPROTO)));
}

TEST(FailureReason, namesThePathThenWhy)
{
    EXPECT_EQ(textfile::FailureReason(systemFailure("/set/a.txt", EACCES)),
              QStringLiteral("/set/a.txt: 読み書きが許されていません"));
    EXPECT_EQ(textfile::FailureReason(fileFailure(Problem::CodePageUnavailable, {}, ENOENT)),
              QStringLiteral("文字コード CP932 (Shift_JIS) を変換できません（glibc の iconv: %1）")
                  .arg(QString::fromLocal8Bit(std::strerror(ENOENT))));
    // A peer's own words, after the file when there is one.
    EXPECT_EQ(textfile::FailureReason(peerFailure(Problem::Peer, QStringLiteral("locked"))), QStringLiteral("locked"));
    EXPECT_EQ(textfile::FailureReason(transferFailure(37, QStringLiteral("Permission denied"), "/set/200404.html")),
              QStringLiteral("/set/200404.html: Permission denied"));
}

}  // namespace
