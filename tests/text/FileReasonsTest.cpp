/*
 * Pins the exact wording of file failures: systemWords() turns an errno into a phrase, and
 * failureReason() puts the path and a colon before the reason.
 */
#include "text/windows/FileReasons.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using namespace vorendel;

TEST(systemWords, namesTheFailuresOfADiarysFilesInJapaneseAndTheRestInTheSystemsWords)
{
    EXPECT_EQ(text::systemWords(ENOSPC), QStringLiteral("ディスクに空きがありません"));
    EXPECT_EQ(text::systemWords(EACCES), QStringLiteral("読み書きが許されていません"));
    EXPECT_EQ(text::systemWords(ENOENT), QStringLiteral("ファイルかフォルダがありません"));
    // The expected text is computed, not written out, because strerror() words depend on the
    // locale.
    EXPECT_EQ(text::systemWords(EPROTO), QString::fromLocal8Bit(std::strerror(EPROTO)));
}

TEST(failureReason, namesThePathThenWhy)
{
    EXPECT_EQ(text::failureReason(systemFailure("/set/a.txt", EACCES)),
              QStringLiteral("/set/a.txt: 読み書きが許されていません"));
    EXPECT_EQ(text::failureReason(fileFailure(Problem::NotARegularFile, "/set/QH.cfg")),
              QStringLiteral("/set/QH.cfg: 通常のファイルではありません"));
    // With an empty path the text starts without a path and colon; ENOENT appears here in
    // strerror() words, not in the Japanese phrase systemWords() has for it.
    EXPECT_EQ(text::failureReason(fileFailure(Problem::CodePageUnavailable, {}, ENOENT)),
              QStringLiteral("文字コード CP932 (Shift_JIS) を変換できません（glibc の iconv: %1）")
                  .arg(QString::fromLocal8Bit(std::strerror(ENOENT))));
    // A peer's own words, after the file when there is one.
    EXPECT_EQ(text::failureReason(peerFailure(Problem::Peer, QStringLiteral("locked"))), QStringLiteral("locked"));
    // The number 37 does not appear in the text, only the path and the peer's words.
    EXPECT_EQ(text::failureReason(transferFailure(37, QStringLiteral("Permission denied"), "/set/200404.html")),
              QStringLiteral("/set/200404.html: Permission denied"));
}

}  // namespace
