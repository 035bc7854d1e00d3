/*
 * Checks how output::rubyToHtml turns readings written in 《》 into ruby markup, and when it leaves
 * a text as it is. One table of texts runs through a single parameterized test that compares the
 * whole result. Two separate tests then take the markup through code page 932 and back, and hold
 * the result to a length limit.
 */
#include "output/Ruby.h"

#include "text/CodePage.h"

#include <gtest/gtest.h>

using namespace vorendel;

namespace {

struct RubyCase {
    const char *name;
    const char *text;  // UTF-8
    const char *html;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of RubyCase; a
// failing case then shows its name.
void PrintTo(const RubyCase &c, std::ostream *os)
{
    *os << c.name;
}

class RubyToHtml : public ::testing::TestWithParam<RubyCase> {};

TEST_P(RubyToHtml, givesTheMarkupOrLeavesTheTextAlone)
{
    const RubyCase &c = GetParam();
    EXPECT_EQ(output::rubyToHtml(QString::fromUtf8(c.text)), QString::fromUtf8(c.html));
}

// With a bar the base is everything from the bar to 《, so ABCの本 is taken whole; without one it is
// the kanji run just before 《, in which 々, 〆 and ヶ count. The lambda at the end makes each name
// part of a test name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RubyToHtml,
    ::testing::Values(
        RubyCase{"fullWidthBar", "｜漢字《かんじ》", "<ruby>漢字<rt>かんじ</rt></ruby>"},
        RubyCase{"asciiBar", "|漢字《かんじ》", "<ruby>漢字<rt>かんじ</rt></ruby>"},
        RubyCase{"barTakesKanaAndLatinAsBase", "今日は｜ABCの本《えーびーしーのほん》を", "今日は<ruby>ABCの本<rt>えーびーしーのほん</rt></ruby>を"},
        RubyCase{"kanjiRun", "漢字《かんじ》", "<ruby>漢字<rt>かんじ</rt></ruby>"},
        RubyCase{"iterationMarkInTheRun", "佐々木《ささき》さん", "<ruby>佐々木<rt>ささき</rt></ruby>さん"},
        RubyCase{"shimeAndKeInTheRun", "〆切《しめきり》と霞ヶ関《かすみがせき》", "<ruby>〆切<rt>しめきり</rt></ruby>と<ruby>霞ヶ関<rt>かすみがせき</rt></ruby>"},
        RubyCase{"kanaBeforeTheRunStaysOutside", "ひらがな漢字《かんじ》", "ひらがな<ruby>漢字<rt>かんじ</rt></ruby>"},
        RubyCase{"kanjiBeyondTheBmp", "𠮷野家《よしのや》", "<ruby>𠮷野家<rt>よしのや</rt></ruby>"},
        RubyCase{"twoInALine", "東京《とうきょう》から大阪《おおさか》へ", "<ruby>東京<rt>とうきょう</rt></ruby>から<ruby>大阪<rt>おおさか</rt></ruby>へ"},
        RubyCase{"barThenRun", "｜明日《あした》、明後日《あさって》", "<ruby>明日<rt>あした</rt></ruby>、<ruby>明後日<rt>あさって</rt></ruby>"},
        RubyCase{"runRightAfterARuby", "｜日本《にほん》語《ご》", "<ruby>日本<rt>にほん</rt></ruby><ruby>語<rt>ご</rt></ruby>"},
        RubyCase{"oneLineOfSeveral", "一行目\r\n二行目《にぎょうめ》\r\n", "一行目\r\n<ruby>二行目<rt>にぎょうめ</rt></ruby>\r\n"},
        RubyCase{"markupAroundStaysAsWritten", "<b>漢《かん》</b>&amp;", "<b><ruby>漢<rt>かん</rt></ruby></b>&amp;"},
        RubyCase{"noClosingMark", "漢字《かんじ", "漢字《かんじ"},
        RubyCase{"emptyReading", "漢字《》", "漢字《》"},
        RubyCase{"noKanjiAndNoBar", "かな《かな》", "かな《かな》"},
        RubyCase{"atTheStart", "《かな》", "《かな》"},
        RubyCase{"readingOverALineBreak", "漢字《かん\r\nじ》", "漢字《かん\r\nじ》"},
        RubyCase{"readingOverALoneLf", "漢字《かん\nじ》", "漢字《かん\nじ》"},
        RubyCase{"barRightBeforeTheMark", "漢｜《かん》", "漢｜《かん》"},
        RubyCase{"barOnAnEarlierLine", "｜前\r\nかな《かな》", "｜前\r\nかな《かな》"},
        RubyCase{"openedTwice", "漢《か《な》", "漢《か《な》"},
        RubyCase{"closingOnly", "漢字》と", "漢字》と"},
        RubyCase{"nothingToDo", "ただの文。", "ただの文。"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RubyToHtml, theMarkupOfATextFromCodePage932WritesBackAsTheSameBytes)
{
    // NEC and IBM kanji and signs, the wave dash and a kept stray byte.
    const QByteArray bytes = text::encode(QString::fromUtf8("｜髙橋《たかはし》さんと①番の森鴎外《もりおうがい》～")) + "\x81";
    // 0x81 opens a two-byte character in code page 932, and here nothing follows it.
    const QString html = output::rubyToHtml(text::decode(bytes));
    EXPECT_EQ(text::encode(html),
              text::encode(QString::fromUtf8("<ruby>髙橋<rt>たかはし</rt></ruby>さんと①番の<ruby>森鴎外<rt>もりおうがい</rt></ruby>～")) +
                  "\x81");
    EXPECT_EQ(text::decode(text::encode(html)), html);
}

TEST(RubyToHtml, aResultPastItsLimitIsRefused)
{
    const QString text = QString::fromUtf8("漢《かん》と字《じ》");
    const QString html = QString::fromUtf8("<ruby>漢<rt>かん</rt></ruby>と<ruby>字<rt>じ</rt></ruby>");
    // The limit is inclusive: the markup is 50 characters long, so 50 passes and 49 gives nullopt,
    // though the text itself has only 10.
    EXPECT_EQ(output::rubyToHtml(text, html.size()), html);
    EXPECT_EQ(output::rubyToHtml(text, html.size() - 1), std::nullopt);
    EXPECT_EQ(output::rubyToHtml(QString::fromUtf8("かな"), 1), std::nullopt) << "the text alone is past it";
}

}  // namespace
