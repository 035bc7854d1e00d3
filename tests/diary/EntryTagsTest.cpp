/*
 * Checks which pieces of a body count as tags, how a typed tag finds and excerpts entries, and how
 * the tags of a whole set are counted. The table cases pass UTF-8 literals straight to entryTags
 * and entryMatches, while the SetTags tests write CP932 entry files through a fixture and let
 * setTags read them from the set's folder. Expected lists are compared in order, so the order of
 * the results is part of what is tested.
 */
#include "diary/EntrySearch.h"
#include "diary/EntryTags.h"

#include "support/SetFixture.h"

#include <gtest/gtest.h>

using namespace vorendel;
using namespace vorendel::diary;
using vorendel::tests::cp932;
namespace fs = std::filesystem;

namespace vorendel::diary {
// GoogleTest finds PrintTo by argument-dependent lookup, so this stands in vorendel::diary and not
// in the unnamed namespace below. A failed comparison then prints "#旅行 (2)".
void PrintTo(const TagCount &tag, std::ostream *os)
{
    *os << tag.tag.toStdString() << " (" << tag.days << ")";
}
}  // namespace vorendel::diary

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

QStringList u8List(const std::vector<const char *> &texts)
{
    QStringList list;
    for (const char *text : texts)
        list << u8(text);
    return list;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. The tags are listed in the order they first appear, with their mark as written:
// "＃読書" keeps its full-width mark.
struct TagCase {
    const char *name;
    const char *body;
    std::vector<const char *> tags;
};

void PrintTo(const TagCase &c, std::ostream *os)
{
    *os << c.name;
}

class TagExtent : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagExtent, runsFromItsMarkToABlankOrPunctuation)
{
    const TagCase &c = GetParam();
    EXPECT_EQ(entryTags(u8(c.body)), u8List(c.tags));
}

// The character before a mark decides as much as what follows it. In "#旅行#読書" the second mark ends
// the first tag but, standing right after a tag's character, starts none of its own. The same rule
// leaves out "C#", "&#12354;" and "x/#y".
INSTANTIATE_TEST_SUITE_P(
    Cases, TagExtent,
    ::testing::Values(
        TagCase{"aloneInTheBody", "#旅行", {"#旅行"}},
        TagCase{"fullWidthMark", "＃読書", {"＃読書"}},
        TagCase{"endsAtABlank", "#旅行 京都へ", {"#旅行"}},
        TagCase{"endsAtTheFullWidthBlank", "#旅行\u3000京都へ", {"#旅行"}},
        TagCase{"endsAtALineBreak", "#旅行\r\n京都へ", {"#旅行"}},
        TagCase{"endsAtPunctuation", "#旅行、#読書。#映画！#音楽？#料理，#散歩．", {"#旅行", "#読書", "#映画", "#音楽", "#料理", "#散歩"}},
        TagCase{"startsAfterPunctuationAndBrackets", "京都（#旅行）と「#読書」", {"#旅行", "#読書"}},
        TagCase{"startsAfterABlankMidLine", "今日は #旅行 の日", {"#旅行"}},
        TagCase{"startsALaterLine", "京都へ\r\n#旅行", {"#旅行"}},
        TagCase{"asciiLettersAndDigits", "#Qt6 と #C++20", {"#Qt6", "#C++20"}},
        TagCase{"anotherMarkEndsIt", "#旅行#読書", {"#旅行"}},
        TagCase{"eachTagOnce", "#旅行 #読書 #旅行", {"#旅行", "#読書"}},
        TagCase{"markAloneIsNone", "# 見出し ＃", {}},
        TagCase{"doubledMarkIsNone", "##旅行 ＃＃読書", {}},
        TagCase{"insideAWordIsNone", "C#とF#", {}},
        TagCase{"characterReferenceIsNone", "&#12354;&#x3042;", {}},
        TagCase{"anchorIsNone", "page.html#top と x/#y", {}},
        TagCase{"nothing", "ただの日記。", {}}),
    [](const auto &info) { return std::string(info.param.name); });

struct TagMatchCase {
    const char *name;
    const char *title;
    const char *body;
    // Split by searchWords before matching, so "#旅行 写真" is two words and the entry must hold both.
    const char *typed;
    bool matches;
};

void PrintTo(const TagMatchCase &c, std::ostream *os)
{
    *os << c.name;
}

class TagMatching : public ::testing::TestWithParam<TagMatchCase> {};

TEST_P(TagMatching, aTagFindsOnlyTheEntriesThatCarryIt)
{
    const TagMatchCase &c = GetParam();
    EXPECT_EQ(entryMatches(Entry{u8(c.title), u8(c.body)}, searchWords(u8(c.typed))), c.matches);
}

// Half-width and full-width marks match each other, but the rest must be the same whole tag in the
// body. A typed word that is no whole tag, such as "#" or "##旅行", is looked for as plain text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagMatching,
    ::testing::Values(
        TagMatchCase{"theTag", "", "京都へ。#旅行", "#旅行", true},
        TagMatchCase{"theTagTypedFullWidth", "", "京都へ。#旅行", "＃旅行", true},
        TagMatchCase{"aFullWidthTagTypedHalfWidth", "", "京都へ。＃旅行", "#旅行", true},
        TagMatchCase{"theWordAloneIsNoTag", "", "旅行の計画", "#旅行", false},
        TagMatchCase{"aLongerTagIsAnother", "", "#旅行記 を書いた", "#旅行", false},
        TagMatchCase{"theMarkInsideAWordIsNoTag", "", "C#旅行", "#旅行", false},
        TagMatchCase{"aTagInTheTitleOnlyIsNone", "#旅行", "京都へ", "#旅行", false},
        TagMatchCase{"aTagWithAWord", "京都", "#旅行 の写真", "#旅行 写真", true},
        TagMatchCase{"aTagWithAMissingWord", "京都", "#旅行 の写真", "#旅行 動画", false},
        TagMatchCase{"twoTags", "", "#旅行 #読書", "#読書 #旅行", true},
        TagMatchCase{"theWordStillFindsTheTaggedDay", "", "#旅行記", "旅行", true},
        TagMatchCase{"theMarkAloneIsAPlainWord", "", "番号 # を振る", "#", true},
        TagMatchCase{"aDoubledMarkIsAPlainWord", "", "見出し ##旅行", "##旅行", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(isTagWord, onlyOneWholeTag)
{
    EXPECT_TRUE(isTagWord(u8("#旅行")));
    EXPECT_FALSE(isTagWord(u8("旅行")));
    EXPECT_FALSE(isTagWord(u8("#")));
    EXPECT_FALSE(isTagWord(u8("##")));
    EXPECT_FALSE(isTagWord(u8("#旅行。")));
    EXPECT_FALSE(isTagWord(u8("#旅行#読書")));
}

TEST(searchExcerpt, aTagIsShownWhereItStandsWholeNotWhereALongerOneStarts)
{
    // The longer tag stands first, and 60 characters of filler part it from the whole one. An
    // excerpt cut around the first textual hit would show the body's beginning, without the
    // leading ellipsis checked below.
    const QString body = u8("#旅行記 を書き始めた。") + QString(u8("長い話")).repeated(20) + u8("。＃旅行、また行く");
    const QString excerpt = searchExcerpt(body, searchWords(u8("#旅行")));
    EXPECT_TRUE(excerpt.contains(u8("。＃旅行、また行く"))) << excerpt.toStdString();
    EXPECT_TRUE(excerpt.startsWith(QChar(0x2026))) << excerpt.toStdString();
    // The longer tag takes positions 0 to 3 and the blank 4, so the whole tag starts at 5.
    EXPECT_EQ(tagPosition(u8("#旅行記 #旅行"), u8("#旅行")), 5);
    EXPECT_EQ(tagPosition(u8("#旅行記"), u8("#旅行")), -1);
}

class SetTags : public ::testing::Test {
protected:
    void write(QDate date, const char *utf8) { m_set.writeEntry(date, cp932(utf8)); }
    std::vector<TagCount> tags(const std::optional<ShownEntry> &shown = std::nullopt)
    {
        std::atomic<bool> cancelled = false;
        std::optional<std::vector<TagCount>> found = setTags(m_set.setFolder(), shown, cancelled);
        // EXPECT and not ASSERT, because a fatal assertion cannot leave a function that returns a
        // value; a missing result goes on as an empty list.
        EXPECT_TRUE(found);
        return found.value_or(std::vector<TagCount>{});
    }
    vorendel::tests::SetFixture m_set;
};

TEST_F(SetTags, everyTagWithItsDaysMostFirstThenByTag)
{
    // The repeated #旅行 counts this day once. With 1 May, where the full-width marks are counted
    // under the half-width ones, it comes to 2 days.
    write({2004, 4, 3}, "京都\r\n#旅行 #写真 #旅行\r\n");
    write({2004, 4, 5}, "#題は数えない\r\n本を読んだ。#読書\r\n");
    write({2004, 5, 1}, "奈良\r\n＃旅行、＃写真\r\n");
    write({2003, 12, 31}, "大晦日\r\n#旅行記 と #読書\r\n");
    write({2003, 12, 30}, "年末\r\nC# と &#12354;\r\n");
    // Tags of as many days each stand in the order of their characters' codes.
    EXPECT_EQ(tags(), (std::vector<TagCount>{{u8("#写真"), 2}, {u8("#旅行"), 2}, {u8("#読書"), 2},
                                             {u8("#旅行記"), 1}}));
}

TEST_F(SetTags, theShownEntryIsReadAsTyped)
{
    write({2004, 4, 3}, "京都\r\n#旅行\r\n");
    write({2004, 4, 5}, "本\r\n#読書\r\n");
    // The shown texts stand in for that day's file, so #旅行 drops out of the counts. A shown day
    // that has no file, as below, is counted in addition: #読書 rises to 2.
    const ShownEntry shown{{2004, 4, 3}, {u8("京都"), u8("#散歩")}};
    EXPECT_EQ(tags(shown), (std::vector<TagCount>{{u8("#散歩"), 1}, {u8("#読書"), 1}}));
    const ShownEntry created{{2005, 2, 1}, {u8("新規"), u8("#読書")}};
    EXPECT_EQ(tags(created), (std::vector<TagCount>{{u8("#読書"), 2}, {u8("#旅行"), 1}}));
}

TEST_F(SetTags, aSetWithoutTagsHasAnEmptyListAndACancelledOneNone)
{
    write({2004, 4, 3}, "京都\r\n旅行\r\n");
    EXPECT_EQ(tags(), std::vector<TagCount>{});
    // Set before the call, so the search gives no list at all, which a caller can tell from the
    // empty list of a set without tags.
    std::atomic<bool> cancelled = true;
    EXPECT_FALSE(setTags(m_set.setFolder(), std::nullopt, cancelled));
}

}  // namespace
