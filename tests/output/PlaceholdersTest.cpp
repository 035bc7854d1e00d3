#include "output/Placeholders.h"

#include "support/JapaneseWeekdays.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using namespace vorendel;

namespace {

// One expansion under a limit: it gives exactly `expected` when the limit is
// that text's length, and nothing, before building it, at one character less.
struct LimitCase {
    const char *name;
    std::function<std::optional<QString>(qsizetype limit)> expand;
    const char *expected;  // UTF-8
};

void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << c.name;
}

// replacePlaceholder in the same shape; the text is left alone when refused.
std::function<std::optional<QString>(qsizetype)> replacing(const char *text, const char *placeholder,
                                                             const char *value)
{
    return [=](qsizetype limit) -> std::optional<QString> {
        QString replaced = QString::fromUtf8(text);
        if (output::replacePlaceholder(replaced, QString::fromUtf8(placeholder), QString::fromUtf8(value), limit))
            return replaced;
        EXPECT_EQ(replaced, QString::fromUtf8(text)) << "a refused pass leaves the text as it was";
        return std::nullopt;
    };
}

const output::MonthFields April2004{QStringLiteral("2004"), QStringLiteral("4"), QStringLiteral("200403.html"),
                                    QStringLiteral("200405.html")};

output::DayFields april3(const char *bodyText, const char *title)
{
    return output::DayFields{QString::fromUtf8(bodyText), QString::fromUtf8(title), QStringLiteral("3"),
                             QString::fromUtf8("土曜日")};
}

class PlaceholderLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PlaceholderLimit, holdsExactlyAtTheLimitAndIsRefusedOneCharacterBelow)
{
    const LimitCase &c = GetParam();
    const QString expected = QString::fromUtf8(c.expected);

    const std::optional<QString> atLimit = c.expand(expected.size());
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_EQ(*atLimit, expected);
    EXPECT_FALSE(c.expand(expected.size() - 1).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    EveryPass, PlaceholderLimit,
    ::testing::Values(
        LimitCase{"aGrowingPassCountsEveryOccurrence", replacing("a%Tb%T", "%T", "xyz"), "axyzbxyz"},
        LimitCase{"theInsertedTextIsNotSearchedAgain", replacing("%T", "%T", "%T%T"), "%T%T"},
        LimitCase{"aShrinkingPassMayStartAboveTheLimit", replacing("%D%D%D", "%D", "3"), "333"},
        LimitCase{"aTextWithoutThePlaceholderCountsAsItIs", replacing("abc", "%T", "long value"), "abc"},
        LimitCase{"returnToBrCountsEachLineBreak",
                  [](qsizetype limit) { return output::pageBodyText(QStringLiteral("a\r\nb\r\n"), true, limit); },
                  "a<BR>b<BR>"},
        LimitCase{"aBodyWithoutReturnToBrCountsAsItIs",
                  [](qsizetype limit) { return output::pageBodyText(QStringLiteral("a\r\nb"), false, limit); },
                  "a\r\nb"},
        LimitCase{"aLaterPassGrowsWhatAnEarlierOneInserted",
                  [](qsizetype limit) {
                      return output::expandLoop(QStringLiteral("%T"), april3("", "%W"), April2004, limit);
                  },
                  "土曜日"},
        LimitCase{"aBodyRepeatingTheTitleInALoopRepeatingTheBody",
                  [](qsizetype limit) {
                      return output::expandLoop(QStringLiteral("%S|%S"), april3("%T%T%S", "ab"), April2004, limit);
                  },
                  "abab%S|abab%S"},
        LimitCase{"aLoopWithoutAnyMarkIsRefusedOverTheLimit",
                  [](qsizetype limit) {
                      return output::expandLoop(QStringLiteral("abc"), april3("", ""), April2004, limit);
                  },
                  "abc"},
        LimitCase{"theHeaderCountsEachPageName",
                  [](qsizetype limit) {
                      return output::expandHeaderOrFooter(QStringLiteral("%B %N %M"), April2004, limit);
                  },
                  "200403.html 200405.html 4"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A mark that forms only where a pass joins the inserted text to its
// neighbours, or inside the inserted text, is expanded by the later passes.
struct JoinCase {
    const char *loop;
    const char *bodyText;
    const char *title;
    const char *expected;  // UTF-8
};

TEST(LoopExpansion, expandsMarksFormedWhereAnEarlierPassJoinedTheText)
{
    const JoinCase cases[] = {
        {"%%SD", "", "t", "3"},                 // the empty body joins "%" and "D"
        {"%SD|%T", "x%", "t", "x3|t"},          // the body ends in "%"
        {"%%S", "Wx", "t", "土曜日x"},          // the body begins with a mark's letter
        {"%S", "%D日 %T", "%M月", "3日 4月"},   // marks inside the body and the title
        {"%%T%%S", "", "", "%%"},               // an empty title joins "%" and "%"
        {"a%", "", "", "a%"},                   // a "%" at the end marks nothing
    };
    for (const JoinCase &c : cases) {
        EXPECT_EQ(output::expandLoop(QString::fromUtf8(c.loop), april3(c.bodyText, c.title), April2004, 1000),
                  QString::fromUtf8(c.expected))
            << c.loop;
    }
    // More joins than the first pass keeps the places of.
    EXPECT_EQ(output::expandLoop(QStringLiteral("%%SD ").repeated(100), april3("", ""), April2004, 1000),
              QStringLiteral("3 ").repeated(100));
}

TEST(LoopExpansion, expandsATextThatHoldsAMarkTensOfThousandsOfTimes)
{
    // Marks in the body and in the title the body brings in, more than a
    // pass keeps as pieces and more '%' than are remembered: such a pass
    // gives the text as one string instead, and it reads the same.
    std::string body;
    for (int i = 0; i < 20000; ++i)
        body += "%D%T|";
    // The text is longest after "%T": 20,000 times "%Dt%M|".
    const qsizetype longest = 120000;
    EXPECT_EQ(output::expandLoop(QStringLiteral("%S"), april3(body.c_str(), "t%M"), April2004, longest),
              QStringLiteral("3t4|").repeated(20000));
    EXPECT_EQ(output::expandLoop(QStringLiteral("%S"), april3(body.c_str(), "t%M"), April2004, longest - 1),
              std::nullopt);
}

// A stored title outside a page reads as a loop block "%T" shows it.
struct TitleCase {
    const char *title;  // UTF-8
    QDate date;
    const char *shown;  // UTF-8
};

const output::WeekdayNames JapaneseDays = tests::japaneseWeekdayNames();

TEST(TitleAsPageShows, expandsTheTitlesOwnPlaceholdersAsTheLoopDoes)
{
    const TitleCase cases[] = {
        {"%M月%D日(%W)の日記", QDate(2004, 4, 3), "4月3日(土曜日)の日記"},
        {"%Y年%M月%D日", QDate(1999, 12, 31), "1999年12月31日"},
        {"%W", QDate(2004, 4, 4), "日曜日"},
        // The title's own "%T" is not searched again, "%S" came before it,
        // and the page names are the header's and footer's.
        {"%T %S %B %N", QDate(2004, 4, 3), "%T %S %B %N"},
        {"100%%D", QDate(2004, 4, 3), "100%3"},
        {"散歩", QDate(2004, 4, 3), "散歩"},
        {"", QDate(2004, 4, 3), ""},
    };
    for (const TitleCase &c : cases)
        EXPECT_EQ(output::titleAsPageShows(QString::fromUtf8(c.title), c.date, JapaneseDays),
                  QString::fromUtf8(c.shown))
            << c.title;
}

}  // namespace

// %G and %E: the era and its year, after every other placeholder; the
// header and footer take the month's first day, a loop block and a title
// their own day, so a month in which the era changed shows both.
TEST(EraPlaceholders, theEraAndItsYearInEveryPartAndTitle)
{
    const struct {
        QDate date;
        const char *era;
        const char *year;
    } cases[] = {
        {QDate(1868, 1, 24), "", ""},       {QDate(1868, 1, 25), "明治", "元年"}, {QDate(1912, 7, 30), "大正", "元年"},
        {QDate(1989, 1, 7), "昭和", "64"},  {QDate(1989, 1, 8), "平成", "元年"},  {QDate(2019, 4, 30), "平成", "31"},
        {QDate(2019, 5, 1), "令和", "元年"}, {QDate(2024, 4, 3), "令和", "6"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(output::titleAsPageShows(QStringLiteral("%G%E|%Y"), c.date, output::pageWeekdayNames()),
                  QString::fromUtf8(c.era) + QString::fromUtf8(c.year) + u'|' + QString::number(c.date.year()));
    }
    const output::EraFields january1989 = output::eraFieldsOf(QDate(1989, 1, 1));
    output::MonthFields month = April2004;
    month.eraName = january1989.eraName;
    month.eraYear = january1989.eraYear;
    EXPECT_EQ(output::expandHeaderOrFooter(QStringLiteral("%G%E年 %Y/%M"), month, 1000),
              QString::fromUtf8("昭和64年 2004/4"));
    output::DayFields day = april3("", "t");
    day.eraName = QStringLiteral("平成");
    day.eraYear = QStringLiteral("元年");
    EXPECT_EQ(output::expandLoop(QStringLiteral("%T %G%E %%G"), day, month, 1000), QString::fromUtf8("t 平成元年 %平成"));
    // Without %G or %E a text expands as before; the lower-case letters are no placeholders.
    EXPECT_EQ(output::expandLoop(QStringLiteral("%g%e %T"), day, month, 1000), QStringLiteral("%g%e t"));
}
