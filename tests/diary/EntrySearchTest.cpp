/*
 * Checks the search through a diary set and the character counts shown beside it. Typed text is
 * split into words, which are compared with an entry's title and body in a form that ignores width
 * and case; a hit then carries a short excerpt of the body as it was written. The upper tests work
 * on strings alone, while those on SetSearch write CP932 files to a set folder and search or count
 * there. In both, the entry open in the window is treated apart from its file, since its text may
 * not be saved yet.
 */
#include "diary/CharacterCounts.h"
#include "diary/EntrySearch.h"

#include "support/SetFixture.h"

#include <gtest/gtest.h>

using namespace vorendel;
using namespace vorendel::diary;
using vorendel::tests::cp932;
namespace fs = std::filesystem;

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// The typed text is what a person enters, blanks included; splitting it into words is part of what
// is tested.
struct MatchCase {
    const char *name;
    const char *title;
    const char *body;
    const char *typed;
    bool matches;
};

class EntryMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(EntryMatching, everyWordInTitleOrBodyWidthAndCaseIgnored)
{
    const MatchCase &sample = GetParam();
    const Entry entry{u8(sample.title), u8(sample.body)};
    EXPECT_EQ(entryMatches(entry, searchWords(u8(sample.typed))), sample.matches);
}

// The words must all be found, in either field and in either order, but one word has to lie within
// one line. Half-width "ｶﾞ" is two characters and is joined into "ガ" before comparing, so it finds
// voiced kana and "ガ" does not find "カ". Blanks alone give no word; that must match nothing,
// although "all of no words" would hold for every entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryMatching,
    ::testing::Values(
        MatchCase{"halfWidthKatakanaFindsFullWidth", "", "カタカナの練習", "ｶﾀｶﾅ", true},
        MatchCase{"fullWidthKatakanaFindsHalfWidth", "", "ｶﾀｶﾅの練習", "カタカナ", true},
        MatchCase{"halfWidthVoicedMarkJoinsItsKana", "", "ガラス細工", "ｶﾞﾗｽ", true},
        MatchCase{"voicedKanaFindsHalfWidthPair", "", "ｶﾞﾗｽ細工", "ガラス", true},
        MatchCase{"voicedIsNotUnvoiced", "", "カラス", "ガラス", false},
        MatchCase{"combiningVoicedMarkJoinsTheKanaBefore", "", "日記のか\u3099らす", "がらす", true},
        MatchCase{"fullWidthLatinAmidKanji", "", "今日はＴＶを見た", "tv", true},
        MatchCase{"fullWidthLatinFindsHalfWidth", "", "abc", "ＡＢＣ", true},
        MatchCase{"lowerCaseFindsUpperCase", "", "ABC", "abc", true},
        MatchCase{"upperCaseFindsFullWidthLower", "", "ａｂｃ", "ABC", true},
        MatchCase{"fullWidthDigits", "", "１２３円", "123", true},
        MatchCase{"twoWordsInAnyOrder", "", "雨のち晴れ", "晴れ 雨", true},
        MatchCase{"fullWidthBlankSeparatesWords", "", "雨のち晴れ", "晴れ\u3000雨", true},
        MatchCase{"wordsAcrossTitleAndBody", "川辺の散歩", "蕎麦を食べた", "散歩 蕎麦", true},
        MatchCase{"titleAlone", "川辺の散歩", "", "川辺", true},
        MatchCase{"oneWordMissing", "", "雨のち晴れ", "雨 雪", false},
        MatchCase{"noMatch", "題", "本文", "無い", false},
        MatchCase{"blanksAloneMatchNothing", "題", "本文", " \u3000 ", false},
        MatchCase{"aWordIsNotSplitAcrossALineBreak", "", "雨の\r\n日", "雨の日", false}),
    [](const ::testing::TestParamInfo<MatchCase> &info) { return std::string(info.param.name); });

TEST(searchExcerpt, aStretchAroundTheFirstMatchOnOneLine)
{
    const QString body = QString(30, u'あ') + u8("\r\n川で魚を見た。") + QString(80, u'い');
    const QString excerpt = searchExcerpt(body, searchWords(u8("魚")));
    // The match is at index 30 + 2 + 2 = 34. The stretch starts 20 characters before it, at 14,
    // and runs for 60 as written: 16 + 2 + 7 + 35. The line break then becomes one blank, and an
    // ellipsis marks each cut end.
    EXPECT_EQ(excerpt, u8("…") + QString(16, u'あ') + u8(" 川で魚を見た。") + QString(35, u'い') + u8("…"));
}

TEST(searchExcerpt, theEarliestOfTheWordsAndTheBodyStartWhenOnlyTheTitleHolds)
{
    EXPECT_EQ(searchExcerpt(u8("朝は雨、夜は雪"), searchWords(u8("雪 雨"))), u8("朝は雨、夜は雪"));
    // Without a match in the body the stretch starts at its beginning: 60 of the 70 characters,
    // with an ellipsis behind and none in front.
    EXPECT_EQ(searchExcerpt(QString(70, u'う'), searchWords(u8("題"))), QString(60, u'う') + u8("…"));
}

TEST(searchExcerpt, findsTheMatchInTheTextAsWrittenWhenFormsChangeLength)
{
    // Each "ｶﾞ" is two characters as written and one in its search form.
    const QString body = u8("ｶﾞ").repeated(30) + u8("魚");
    // The match is at index 60 as written but at 30 in the search form, so positions cannot be
    // carried over as they are. Twenty before 60 is 40, an even index, where a "ｶ" stands and not
    // its mark.
    const QString excerpt = searchExcerpt(body, searchWords(u8("魚")));
    EXPECT_TRUE(excerpt.startsWith(u8("…ｶﾞ")));
    EXPECT_TRUE(excerpt.endsWith(u8("ｶﾞ魚")));
}

class SetSearch : public ::testing::Test {
protected:
    void write(QDate date, const char *utf8) { m_set.writeEntry(date, cp932(utf8)); }
    // Hits arrive in batches and are joined in the order they come, so the order checked by the
    // tests covers the whole search. searchSet has to be done with the callback when it returns,
    // and its true result says that it ran to the end.
    std::vector<SearchHit> searchAll(const char *typed, const std::optional<ShownEntry> &shown = std::nullopt)
    {
        std::vector<SearchHit> all;
        std::atomic<bool> cancelled = false;
        EXPECT_TRUE(searchSet(m_set.setFolder(), searchWords(u8(typed)), shown, cancelled,
                              [&](std::vector<SearchHit> hits) { all.insert(all.end(), hits.begin(), hits.end()); }));
        return all;
    }
    static std::vector<QDate> datesOf(const std::vector<SearchHit> &hits)
    {
        std::vector<QDate> dates;
        for (const SearchHit &hit : hits)
            dates.push_back(hit.date);
        return dates;
    }
    vorendel::tests::SetFixture m_set;
};

TEST_F(SetSearch, hitsComeNewestFirstAcrossMonthsAndYears)
{
    write({2004, 4, 3}, "散歩\r\n川沿いを歩いた\r\n");
    write({2004, 4, 21}, "雨\r\n歩いていない\r\n");
    write({2004, 12, 1}, "師走\r\n街を歩く\r\n");
    write({2003, 1, 9}, "正月\r\n歩いて初詣\r\n");
    write({2004, 4, 10}, "休み\r\n家にいた\r\n");
    // A folder that is no month must not disturb the search or add a hit.
    fs::create_directories(m_set.setFolder() / "notes");
    // The entries were written out of order. April 21st counts because the text is compared, not
    // its sense, and April 10th lacks the character.
    EXPECT_EQ(datesOf(searchAll("歩")),
              (std::vector<QDate>{{2004, 12, 1}, {2004, 4, 21}, {2004, 4, 3}, {2003, 1, 9}}));
}

TEST_F(SetSearch, aHitHoldsTheDateTitleAndExcerptReadFromCp932)
{
    write({2004, 4, 3}, "川辺の散歩\r\n朝から晴れ。\r\nｶﾞﾗｽ玉を拾った。\r\n");
    const std::vector<SearchHit> hits = searchAll("ガラス");
    ASSERT_EQ(hits.size(), 1u);
    // The excerpt keeps the half-width form of the file although full-width kana were typed. The
    // body is short enough to be shown whole, so no ellipsis is added.
    EXPECT_EQ(hits[0], (SearchHit{{2004, 4, 3}, u8("川辺の散歩"), u8("朝から晴れ。 ｶﾞﾗｽ玉を拾った。")}));
    EXPECT_EQ(searchHitDate(hits[0].date), u8("2004年4月3日"));
}

TEST_F(SetSearch, theShownEntrySearchedAsTypedInPlaceOfItsFile)
{
    write({2004, 4, 3}, "散歩\r\n古い本文\r\n");
    write({2004, 4, 5}, "読書\r\n古い本\r\n");
    // The same day as a file on disk but with other text: the old words must no longer find that
    // day, and the new ones must, though no file holds them.
    const ShownEntry shown{{2004, 4, 3}, {u8("散歩"), u8("新しい本文")}};
    EXPECT_EQ(datesOf(searchAll("古い", shown)), (std::vector<QDate>{{2004, 4, 5}}));
    EXPECT_EQ(datesOf(searchAll("新しい", shown)), (std::vector<QDate>{{2004, 4, 3}}));
    // A new entry not saved yet, in a month that has no folder yet.
    const ShownEntry created{{2005, 2, 1}, {u8("新規"), u8("古い話")}};
    // The unsaved entry takes its place by date among the hits from files. April 3rd is back
    // because its file is no longer replaced.
    EXPECT_EQ(datesOf(searchAll("古い", created)), (std::vector<QDate>{{2005, 2, 1}, {2004, 4, 5}, {2004, 4, 3}}));
}

TEST_F(SetSearch, aCancelledSearchStopsAndSaysSo)
{
    write({2004, 4, 3}, "散歩\r\n本文\r\n");
    // Set before the search begins, so not a single batch may come, and the false result tells
    // this apart from a search without hits.
    std::atomic<bool> cancelled = true;
    int batches = 0;
    EXPECT_FALSE(searchSet(m_set.setFolder(), searchWords(u8("本文")), std::nullopt, cancelled,
                           [&](std::vector<SearchHit>) { ++batches; }));
    EXPECT_EQ(batches, 0);
}

struct CountCase {
    const char *name;
    QString body;
    qint64 count;
};

class CharacterCounting : public ::testing::TestWithParam<CountCase> {};

TEST_P(CharacterCounting, lineBreaksLeftOutAndAPairCountedOnce)
{
    EXPECT_EQ(countCharacters(GetParam().body), GetParam().count);
}

// QString counts UTF-16 units: "𠮷野家😀" has six, and its two pairs make that four characters. A byte
// kept from an unreadable file is a lone low surrogate, U+DC81, and counts as one. Leaving out low
// surrogates in general would lose it, above all right after a pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterCounting,
    ::testing::Values(CountCase{"empty", QString(), 0}, CountCase{"crLf", u8("あい\r\nう\r\n"), 3},
                      CountCase{"loneLfAndCr", u8("a\nb\rc"), 3}, CountCase{"surrogatePair", u8("𠮷野家😀"), 4},
                      CountCase{"blanksCount", u8("a b\u3000c"), 5},
                      CountCase{"keptByteCountsOnce", QString(QChar(0xDC81)) + u8("x"), 2},
                      CountCase{"keptByteAfterAPair", u8("😀") + QChar(0xDC81) + u8("\r\n"), 2}),
    [](const ::testing::TestParamInfo<CountCase> &info) { return std::string(info.param.name); });

TEST_F(SetSearch, theMonthsOtherBodiesAreCountedFromTheirFiles)
{
    write({2004, 4, 3}, "題は数えない\r\nあいう\r\nえお\r\n");
    write({2004, 4, 5}, "題\r\n鮭\r\n");
    write({2004, 5, 1}, "別の月\r\n数えない\r\n");
    // The day passed in is left out, so its count can be taken from the text on screen. The bodies
    // hold 5 and 1 characters, titles aside: without the 5th that leaves 5, without the 3rd 1, and
    // without the 20th, which has no entry, 6.
    EXPECT_EQ(countMonthCharactersBesides(m_set.setFolder(), {2004, 4, 5}), 5);
    EXPECT_EQ(countMonthCharactersBesides(m_set.setFolder(), {2004, 4, 3}), 1);
    EXPECT_EQ(countMonthCharactersBesides(m_set.setFolder(), {2004, 4, 20}), 6);
    EXPECT_EQ(countMonthCharactersBesides(m_set.setFolder(), {2004, 6, 1}), 0);
    EXPECT_EQ(characterCountText(12, 3456), u8("文字数: 12（この月: 3456）"));
}

TEST_F(SetSearch, theMonthsCountsFollowEveryFileThatCameChangedOrWent)
{
    write({2004, 4, 3}, "題\r\nあいう\r\n");
    write({2004, 4, 5}, "題\r\n鮭\r\n");
    // One object serves the whole test, so whatever it remembers from one call has to give way
    // when the files differ at the next.
    MonthCharacterCounts counts;
    EXPECT_EQ(counts.besides(m_set.setFolder(), {2004, 4, 20}), 4);
    write({2004, 4, 5}, "題\r\n鮭\r\n");  // written again as it was
    EXPECT_EQ(counts.besides(m_set.setFolder(), {2004, 4, 20}), 4);
    write({2004, 4, 5}, "題\r\n鰤\r\n鮪\r\n");  // changed
    write({2004, 4, 7}, "題\r\nx\r\n");
    // The 3rd still has 3, the 5th now has 2 and the new 7th has 1.
    EXPECT_EQ(counts.besides(m_set.setFolder(), {2004, 4, 20}), 6);
    // Removed behind the object's back; the next call has to notice from the folder itself that
    // the 3 characters are gone.
    std::filesystem::remove(m_set / "200404" / "3.qhs");
    EXPECT_EQ(counts.besides(m_set.setFolder(), {2004, 4, 20}), 3);
    EXPECT_EQ(counts.besides(m_set.setFolder(), {2004, 4, 5}), 1);
    EXPECT_EQ(counts.besides(m_set.setFolder(), {2004, 5, 5}), 0);
    // Back to April after a month without a folder: the 0 found for May must not stick.
    EXPECT_EQ(counts.besides(m_set.setFolder(), {2004, 4, 20}), 3);
}

}  // namespace
