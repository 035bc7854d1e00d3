#include "ShownBody.h"

#include "MarkReplacement.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorendel::output {
namespace {

constexpr char16_t LineBreakMark[] = u"<BR>";
constexpr qsizetype MarkLength = 4;
constexpr qsizetype PairLength = 2;  // CR LF

// What a body holds, found in one pass over it, eight characters at a time
// where the machine can.
struct BodyCounts {
    qsizetype lineFeeds = 0;
    qsizetype pairs = 0;  // line feeds right after a CR
    bool percent = false;
    bool bracket = false;

    void countOne(const char16_t *text, qsizetype at)
    {
        if (text[at] == u'\n') {
            ++lineFeeds;
            pairs += at > 0 && text[at - 1] == u'\r';
        }
        percent = percent || text[at] == u'%';
        bracket = bracket || text[at] == u'[';
    }
};

#if defined(__SSE2__)
// How many characters matched in each of the eight lanes, sixteen bits a
// lane: a match (all bits set, -1) taken away counts one.
class LaneCounts {
public:
    // Each lane counts one a step at most, so this many steps keep it
    // within the signed sixteen bits that the sum below reads.
    static constexpr qsizetype StepsAtMost = 0x7FFF;

    void add(__m128i matches) { m_lanes = _mm_sub_epi16(m_lanes, matches); }

    qsizetype total() const
    {
        alignas(16) std::int32_t sums[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(sums), _mm_madd_epi16(m_lanes, _mm_set1_epi16(1)));
        qsizetype total = 0;
        for (const std::int32_t sum : sums)
            total += sum;
        return total;
    }

private:
    __m128i m_lanes = _mm_setzero_si128();
};
#endif

BodyCounts countsOf(const char16_t *text, qsizetype size)
{
    BodyCounts counts;
    qsizetype at = 0;
    // The first character has none before it, so the pairs' loads below
    // start at the second.
    if (size > 0)
        counts.countOne(text, at++);
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    const __m128i carriageReturn = _mm_set1_epi16(u'\r');
    const __m128i percent = _mm_set1_epi16(u'%');
    const __m128i bracket = _mm_set1_epi16(u'[');
    __m128i percents = _mm_setzero_si128();
    __m128i brackets = _mm_setzero_si128();
    while (at + 8 <= size) {
        LaneCounts feeds;
        LaneCounts pairs;
        for (qsizetype steps = 0; at + 8 <= size && steps < LaneCounts::StepsAtMost; at += 8, ++steps) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at - 1));
            const __m128i feedsHere = _mm_cmpeq_epi16(units, lineFeed);
            feeds.add(feedsHere);
            pairs.add(_mm_and_si128(feedsHere, _mm_cmpeq_epi16(before, carriageReturn)));
            percents = _mm_or_si128(percents, _mm_cmpeq_epi16(units, percent));
            brackets = _mm_or_si128(brackets, _mm_cmpeq_epi16(units, bracket));
        }
        counts.lineFeeds += feeds.total();
        counts.pairs += pairs.total();
    }
    counts.percent = counts.percent || _mm_movemask_epi8(percents) != 0;
    counts.bracket = counts.bracket || _mm_movemask_epi8(brackets) != 0;
#endif
    for (; at < size; ++at)
        counts.countOne(text, at);
    return counts;
}

// The body with each line feed, and the CR of its pair, made a mark. The
// CR of a pair was copied just before its LF, so the mark is written over it.
char16_t *putMark(const char16_t *text, qsizetype lineFeed, char16_t *out)
{
    if (lineFeed > 0 && text[lineFeed - 1] == u'\r')
        --out;
    return std::copy(LineBreakMark, LineBreakMark + MarkLength, out);
}

char16_t *copyMarkingLineFeeds(const char16_t *text, qsizetype size, char16_t *out)
{
    qsizetype at = 0;
#if defined(__SSE2__)
    // Eight characters are stored at a time, up to the next line feed, and
    // the mark then written over what lay past it. Every character takes at
    // least its own place in what is shown, so eight characters still to
    // copy have eight places still to fill.
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    while (at + 8 <= size) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), units);
        const unsigned feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, lineFeed)));
        if (feeds == 0) {
            at += 8;
            out += 8;
            continue;
        }
        const int before = __builtin_ctz(feeds) / 2;  // two bits of the mask a character
        at += before;
        out = putMark(text, at, out + before);
        ++at;
    }
#endif
    for (; at < size; ++at)
        out = text[at] == u'\n' ? putMark(text, at, out) : (*out = text[at], out + 1);
    return out;
}

}  // namespace

std::optional<ShownBody> ShownBody::of(const QString &body, bool returnToBR, qsizetype limit)
{
    if (body.size() > limit)
        return std::nullopt;
    const BodyCounts counts = countsOf(reinterpret_cast<const char16_t *>(body.utf16()), body.size());
    ShownBody shown;
    shown.m_source = body;
    shown.m_size = body.size();
    shown.m_percent = counts.percent;
    shown.m_bracket = counts.bracket;
    if (!returnToBR || counts.lineFeeds == 0)
        return shown;
    // Each pair, and each lone LF, becomes one mark ("<BR>" holds neither
    // '%' nor '['): the length as shown, or a refusal, before any copy.
    const qsizetype lone = counts.lineFeeds - counts.pairs;
    if (!fitsWithin(body.size(), counts.pairs, PairLength, MarkLength, limit))
        return std::nullopt;
    const qsizetype withPairs = body.size() + counts.pairs * (MarkLength - PairLength);
    if (!fitsWithin(withPairs, lone, 1, MarkLength, limit))
        return std::nullopt;
    shown.m_size = withPairs + lone * (MarkLength - 1);
    shown.m_marksLineFeeds = true;
    return shown;
}

ShownBody ShownBody::asItStands(const QString &text)
{
    ShownBody shown;
    shown.m_source = text;
    shown.m_size = text.size();
    shown.m_percent = text.contains(QLatin1Char('%'));
    shown.m_bracket = text.contains(QLatin1Char('['));
    return shown;
}

void ShownBody::appendTo(QString &page) const
{
    if (!m_marksLineFeeds) {
        page.append(m_source);
        return;
    }
    const qsizetype start = page.size();
    page.resize(start + m_size);
    copyMarkingLineFeeds(reinterpret_cast<const char16_t *>(m_source.utf16()), m_source.size(),
                         reinterpret_cast<char16_t *>(page.data()) + start);
}

QString ShownBody::text() const
{
    if (!m_marksLineFeeds)
        return m_source;
    QString shown;
    shown.reserve(m_size);
    appendTo(shown);
    return shown;
}

}  // namespace vorendel::output
