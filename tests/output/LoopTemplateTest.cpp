// A loop template worked out once gives every day's block exactly as
// expandLoop does, at every limit: checked over templates, bodies and titles
// that make placeholders across joins, from empty values, inside values and
// at their ends.
#include "output/LoopTemplate.h"
#include "output/Placeholders.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vorendel;

namespace {

const output::MonthFields April2004{QStringLiteral("2004"), QStringLiteral("4"), QStringLiteral("200403.html"),
                                    QStringLiteral("200405.html")};

// The smallest limit expandLoop takes the block at: no pass went past it.
qsizetype smallestLimit(const QString &loop, const output::DayFields &day, qsizetype size)
{
    // The limit holds for the text after each pass, not just at the end, so it can lie above the
    // finished size. With "%T" as the loop and "%%D" as the title, the text is three characters
    // long before it ends as "%3", so size 2 needs limit 3. The search starts at the finished size
    // because no lower limit can do.
    qsizetype limit = size;
    while (!output::expandLoop(loop, day, April2004, limit))
        ++limit;
    return limit;
}

}  // namespace

TEST(LoopTemplate, givesEveryBlockAsExpandLoopDoesAtEveryLimit)
{
    // Chosen so that values meet "%" signs in the template: "%%S" with the body "D" becomes "%D",
    // which the later day pass turns into "3".
    const char *const loops[] = {"%S",
                                 "<p class=\"date\">%Y年%M月%D日 %W</p>\r\n<h2>%T</h2>\r\n<p>%S</p>\r\n",
                                 "%%S",
                                 "%%SD",
                                 "%T%T|%D%%",
                                 "%G%E年 %T",
                                 "abc",
                                 "",
                                 "%S%",
                                 "%%%T",
                                 "%W%S%W",
                                 "%T%%D%S",
                                 "\uE001%T"};
    const char *const bodies[] = {"", "本文", "a%Db", "%", "D", "x%", "W本文"};
    const char *const titles[] = {"", "t", "%M月%D日(%W)の日記", "t%", "%S%T", "%%D", "D", "\uE002%D", "%D%W%G%E"};
    // With an empty era, %G and %E vanish and the characters on either side of them meet.
    const char *const eras[][2] = {{"", ""}, {"平成", "16"}};
    for (const char *loop : loops) {
        const QString loopText = QString::fromUtf8(loop);
        // Built once and used for all days of this loop, as a page does, so anything one day left
        // behind would spoil the next block.
        output::LoopTemplate compiled(loopText);
        for (const char *body : bodies)
            for (const char *title : titles)
                for (const auto &era : eras) {
                    const output::DayFields day{QString::fromUtf8(body), QString::fromUtf8(title), QStringLiteral("3"),
                                                QString::fromUtf8("土曜日"), QString::fromUtf8(era[0]),
                                                QString::fromUtf8(era[1])};
                    // The limit is far above any of these blocks, so only the text matters here.
                    const std::optional<QString> expected = output::expandLoop(loopText, day, April2004, 100000);
                    ASSERT_TRUE(expected.has_value());
                    const qsizetype limit = smallestLimit(loopText, day, expected->size());
                    // The text already on the page must stay in front of the block, and its length
                    // must not count towards the limit: the call succeeds at the block's own
                    // smallest limit.
                    QString page = QStringLiteral("before|");
                    EXPECT_TRUE(compiled.appendTo(page, day, April2004, limit)) << loop << " " << body << " " << title;
                    EXPECT_EQ(page, QStringLiteral("before|") + *expected) << loop << " " << body << " " << title;
                    QString refused = QStringLiteral("before|");
                    // One below the smallest limit must be refused, and the page must be as it
                    // was, with no part of the block left on it.
                    EXPECT_FALSE(compiled.appendTo(refused, day, April2004, limit - 1))
                        << loop << " " << body << " " << title;
                    EXPECT_EQ(refused, QStringLiteral("before|"));
                }
    }
}
