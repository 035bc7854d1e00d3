#include "Placeholders.h"

#include "MarkReplacement.h"
#include "MonthPageRenderer.h"
#include "PieceText.h"
#include "calendar/Eras.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorendel::output {
namespace {

const QString YearMark = QStringLiteral("%Y");
const QString MonthMark = QStringLiteral("%M");
const QString PreviousMark = QStringLiteral("%B");
const QString NextMark = QStringLiteral("%N");
const QString DayMark = QStringLiteral("%D");
const QString WeekdayMark = QStringLiteral("%W");
const QString TitleMark = QStringLiteral("%T");
const QString BodyMark = QStringLiteral("%S");
const QString EraMark = QStringLiteral("%G");
const QString EraYearMark = QStringLiteral("%E");
const QString LineBreak = QStringLiteral("\r\n");
const QString LineBreakMark = QStringLiteral("<BR>");

// What a body holds, found in one pass over it, eight characters at a time
// where the machine can: where its lines end, and whether a '%' or a '['
// is in it.
struct BodyCharacters {
    std::vector<qsizetype> lineFeeds;
    bool percent = false;
    bool bracket = false;
};

BodyCharacters charactersOf(const char16_t *text, qsizetype size)
{
    BodyCharacters found;
    found.lineFeeds.reserve(static_cast<std::size_t>(size / 32 + 8));
    qsizetype at = 0;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    const __m128i percent = _mm_set1_epi16(u'%');
    const __m128i bracket = _mm_set1_epi16(u'[');
    __m128i percents = _mm_setzero_si128();
    __m128i brackets = _mm_setzero_si128();
    for (; at + 8 <= size; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        percents = _mm_or_si128(percents, _mm_cmpeq_epi16(units, percent));
        brackets = _mm_or_si128(brackets, _mm_cmpeq_epi16(units, bracket));
        // Two bits of the mask a character: the lower one of each pair.
        for (unsigned feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, lineFeed))) & 0x5555u;
             feeds != 0; feeds &= feeds - 1)
            found.lineFeeds.push_back(at + __builtin_ctz(feeds) / 2);
    }
    found.percent = _mm_movemask_epi8(percents) != 0;
    found.bracket = _mm_movemask_epi8(brackets) != 0;
#endif
    for (; at < size; ++at) {
        if (text[at] == u'\n')
            found.lineFeeds.push_back(at);
        found.percent = found.percent || text[at] == u'%';
        found.bracket = found.bracket || text[at] == u'[';
    }
    return found;
}

// The passes of one expansion, in order, over the text as pieces. A text
// over the limit from the start is refused.
class Expansion {
public:
    Expansion(const QString &templateText, qsizetype limit)
        : text(templateText), limit(limit), fits(templateText.size() <= limit)
    {
    }

    Expansion &pass(const QString &mark, const QString &value)
    {
        fits = fits && text.replace(mark, value, limit);
        return *this;
    }

    bool appendTo(QString &out)
    {
        if (fits)
            text.appendTo(out);
        return fits;
    }

    std::optional<QString> result()
    {
        if (!fits)
            return std::nullopt;
        QString joined;
        joined.reserve(text.size());
        text.appendTo(joined);
        return joined;
    }

private:
    PieceText text;
    qsizetype limit;
    bool fits;
};

// The loop's passes: "%S", "%T", "%D", "%M", "%Y", "%W", "%G", "%E".
void passLoopMarks(Expansion &expansion, const DayFields &day, const MonthFields &month)
{
    expansion.pass(BodyMark, day.bodyText)
        .pass(TitleMark, day.Title)
        .pass(DayMark, day.Day)
        .pass(MonthMark, month.Month)
        .pass(YearMark, month.Year)
        .pass(WeekdayMark, day.weekday)
        .pass(EraMark, day.eraName)
        .pass(EraYearMark, day.eraYear);
}

}  // namespace

bool replacePlaceholder(QString &text, const QString &placeholder, const QString &value, qsizetype limit)
{
    return replaceEach(text, placeholder, value, limit);
}

std::optional<QString> expandHeaderOrFooter(const QString &templateText, const MonthFields &month, qsizetype limit)
{
    return Expansion(templateText, limit)
        .pass(MonthMark, month.Month)
        .pass(YearMark, month.Year)
        .pass(PreviousMark, month.previousPageName)
        .pass(NextMark, month.nextPageName)
        .pass(EraMark, month.eraName)
        .pass(EraYearMark, month.eraYear)
        .result();
}

std::optional<QString> expandLoop(const QString &loop, const DayFields &day, const MonthFields &month,
                                  qsizetype limit)
{
    Expansion expansion(loop, limit);
    passLoopMarks(expansion, day, month);
    return expansion.result();
}

bool appendExpandedLoop(QString &page, const QString &loop, const DayFields &day, const MonthFields &month,
                        qsizetype limit)
{
    Expansion expansion(loop, limit);
    passLoopMarks(expansion, day, month);
    return expansion.appendTo(page);
}

QString titleAsPageShows(const QString &title, QDate date, const WeekdayNames &names)
{
    const EraFields era = eraFieldsOf(date);
    const DayFields day{{}, title, QString::number(date.day()), names.of(date), era.eraName, era.eraYear};
    const MonthFields month{QString::number(date.year()), QString::number(date.month()), {}, {}};
    // A title too long for a page is shown as it is stored.
    return expandLoop(TitleMark, day, month, MaxPageLength).value_or(title);
}

EraFields eraFieldsOf(QDate date)
{
    const std::optional<calendar::EraYear> era = calendar::eraYearOf(date);
    if (!era)
        return {};
    return EraFields{era->era, calendar::eraYearNumber(era->year)};
}

std::optional<PageBody> pageBody(const QString &body, bool returnToBR, qsizetype limit)
{
    if (body.size() > limit)
        return std::nullopt;
    const char16_t *const text = reinterpret_cast<const char16_t *>(body.utf16());
    const qsizetype size = body.size();
    const BodyCharacters found = charactersOf(text, size);
    if (!returnToBR || found.lineFeeds.empty())
        return PageBody{body, found.percent, found.bracket};
    // A CR LF pair, and a lone LF (a line end of a file made by another
    // tool), each become one mark: an LF belongs to the pair of the CR just
    // before it, and the mark holds no LF. Counted first, so the text is
    // made at its exact length, or refused before it is made.
    const auto endsAPair = [text](qsizetype lineFeed) { return lineFeed > 0 && text[lineFeed - 1] == u'\r'; };
    const qsizetype pairs = std::count_if(found.lineFeeds.begin(), found.lineFeeds.end(), endsAPair);
    const qsizetype lone = static_cast<qsizetype>(found.lineFeeds.size()) - pairs;
    const qsizetype markLength = LineBreakMark.size();
    if (!fitsWithin(size, pairs, LineBreak.size(), markLength, limit) ||
        !fitsWithin(size + pairs * (markLength - LineBreak.size()), lone, 1, markLength, limit))
        return std::nullopt;
    QString result(size + pairs * (markLength - LineBreak.size()) + lone * (markLength - 1), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const char16_t *const mark = reinterpret_cast<const char16_t *>(LineBreakMark.utf16());
    qsizetype from = 0;
    for (const qsizetype at : found.lineFeeds) {
        out = std::copy(text + from, text + (endsAPair(at) ? at - 1 : at), out);
        out = std::copy(mark, mark + markLength, out);
        from = at + 1;
    }
    std::copy(text + from, text + size, out);
    // "<BR>" holds neither '%' nor '['.
    return PageBody{std::move(result), found.percent, found.bracket};
}

std::optional<QString> pageBodyText(const QString &body, bool returnToBR, qsizetype limit)
{
    std::optional<PageBody> made = pageBody(body, returnToBR, limit);
    if (!made)
        return std::nullopt;
    return std::move(made->text);
}

}  // namespace vorendel::output
