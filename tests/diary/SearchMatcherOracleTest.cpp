// The search form and the matcher of searchMonth against the plain route
// kept here as the oracle: every stretch of text normalised (NFKC) and case
// folded, every entry read whole and matched as an Entry.
#include "diary/EntryFiles.h"
#include "diary/EntrySearch.h"
#include "support/TempFolder.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace vorendel;
using namespace vorendel::diary;
namespace fs = std::filesystem;

namespace {

QString oracleSearchForm(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

bool oracleMatches(const Entry &entry, const QStringList &words)
{
    const QString title = oracleSearchForm(entry.Title);
    const QString body = oracleSearchForm(entry.Body);
    return !words.isEmpty() && std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
        return title.contains(word) || body.contains(word);
    });
}

// Pieces that meet at every boundary: ASCII, kana and kanji, full-width
// ASCII and the full-width blank, half-width katakana and their voiced
// marks, combining marks, compatibility ligatures, letters whose folding
// differs from their lower case, a character beyond the BMP and line ends.
const char16_t *const Pieces[] = {
    u"a",  u"Z",  u"3",  u" ",  u"\r\n", u"\n",   u"か",     u"カ",     u"ガラス", u"窓", u"、", u"ー",
    u"Ａ", u"ｚ", u"１", u"！", u"（",   u"　",   u"ｶ",      u"ｶﾞ",     u"ﾟ",     u"ﾞ", u"\u0301", u"\u3099",
    u"㍿", u"ﬁ",  u"ß",  u"Σ",  u"ς",    u"\u00C5", u"A\u030A", u"\U0001F600", u"①", u"ｱﾞ", u"\u1100\u1161", u"・"};

QString randomText(std::mt19937 &random, int pieces)
{
    std::uniform_int_distribution<size_t> pick(0, std::size(Pieces) - 1);
    QString text;
    for (int n = 0; n < pieces; ++n)
        text += QString::fromUtf16(Pieces[pick(random)]);
    return text;
}

TEST(SearchFormOracle, theSearchFormIsTheWholeTextNormalisedAndFolded)
{
    std::mt19937 random(20040403);
    for (int n = 0; n < 20000; ++n) {
        const QString text = randomText(random, n % 12);
        ASSERT_EQ(searchForm(text), oracleSearchForm(text)) << text.toStdString();
    }
}

// A month of generated entries, some with bytes that start no CP932
// character, searched for generated words: the same hits as the oracle's,
// in the same order, with the same titles and excerpts.
TEST(SearchFormOracle, aMonthsHitsAreThoseOfTheOracle)
{
    tests::TempFolder set;
    const QDate month(2004, 4, 1);
    fs::create_directories(monthFolderPath(set.path(), month));
    std::mt19937 random(3);
    std::vector<Entry> entries;
    for (int day = 1; day <= 30; ++day) {
        QByteArray bytes = text::encode(randomText(random, 4)) + "\r\n" + text::encode(randomText(random, 40));
        if (day % 5 == 0)
            bytes += "\x81\r\n\xEA";  // lead bytes that complete no code
        tests::writeFileBytes(EntryPath(set.path(), month.addDays(day - 1)), bytes);
        entries.push_back(entryFromFileBytes(bytes));
    }
    for (int query = 0; query < 400; ++query) {
        const QStringList words = searchWords(randomText(random, 1 + query % 3) + u' ' + randomText(random, query % 2));
        std::vector<SearchHit> expected;
        for (int day = 30; day >= 1; --day)
            if (const Entry &entry = entries[static_cast<size_t>(day - 1)]; oracleMatches(entry, words))
                expected.push_back({month.addDays(day - 1), entry.Title, searchExcerpt(entry.Body, words)});
        ASSERT_EQ(searchMonth(set.path(), month, words), expected) << words.join(u'|').toStdString();
    }
}

}  // namespace
