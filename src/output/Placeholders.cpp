#include "Placeholders.h"

#include "MonthPageRenderer.h"
#include "calendar/Eras.h"

#include <bitset>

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

// The next occurrence of `what` in `text` at or after `from`, or -1. The
// scan looks for the first character with a vectorised search and checks
// the rest there, which is much cheaper than a general substring search for
// a two-character placeholder in a block that holds a whole entry.
qsizetype nextOccurrence(QStringView text, const QString &what, qsizetype from)
{
    for (qsizetype at = text.indexOf(what.front(), from); at >= 0; at = text.indexOf(what.front(), at + 1))
        if (text.sliced(at).startsWith(what))
            return at;
    return -1;
}

// How often `what` occurs, left to right without overlap, and where the
// first few are. A text may hold millions, and a list of them all would take
// more memory than the text; a block usually holds a placeholder a few
// times, and then its places are at hand and the text is scanned only once.
struct Occurrences {
    static constexpr qsizetype Remembered = 64;
    qsizetype count = 0;
    qsizetype first[Remembered];  // the first min(count, Remembered) places
};

void findOccurrences(QStringView text, const QString &what, Occurrences &found)
{
    found.count = 0;
    for (qsizetype at = nextOccurrence(text, what, 0); at >= 0; at = nextOccurrence(text, what, at + what.size())) {
        if (found.count < Occurrences::Remembered)
            found.first[found.count] = at;
        ++found.count;
    }
}

// Whether a text of `length` characters with `count` occurrences of a
// `what`-long placeholder, each replaced by `withLength` characters, stays
// within `limit`; worked out without overflow, whatever the counts.
bool fitsWithin(qsizetype length, qsizetype count, qsizetype whatLength, qsizetype withLength, qsizetype limit)
{
    const qsizetype growth = withLength - whatLength;
    if (growth <= 0)
        return length + count * growth <= limit;  // count is at most length, growth at least -whatLength
    return length <= limit && count <= (limit - length) / growth;
}

// Which ASCII characters follow a '%' somewhere in a text: a pass whose
// mark's letter is not among them finds nothing and can be skipped. The set
// may hold a letter whose mark a pass has since replaced, never lack one the
// text holds; a pass that inserts text adds what it may have made.
class MarkLetters {
public:
    explicit MarkLetters(QStringView text) { addPairsIn(text); }

    bool mayHold(const QString &mark) const { return has(mark[1]); }

    void addPairsIn(QStringView text)
    {
        for (qsizetype at = text.indexOf(QLatin1Char('%')); at >= 0 && at + 1 < text.size();
             at = text.indexOf(QLatin1Char('%'), at + 1))
            add(text[at + 1]);
    }

    // The pair that may have formed where the text was joined at `at`.
    void addPairAt(QStringView text, qsizetype at)
    {
        if (at > 0 && at < text.size() && text[at - 1] == QLatin1Char('%'))
            add(text[at]);
    }

private:
    void add(QChar letter)
    {
        if (letter.unicode() < letters.size())
            letters.set(letter.unicode());
    }
    bool has(QChar letter) const { return letter.unicode() < letters.size() && letters.test(letter.unicode()); }

    std::bitset<128> letters;
};

// Every occurrence of `what` becomes `with`; the inserted text is not
// searched again. The result's length is known before it is built, so a
// result past the limit is refused without taking its memory, and one
// within it is built at its exact length.
// With `letters`, the letters after a '%' that the result may newly hold are
// added to them: those within `with`, and those where it meets its neighbours.
bool replaceEach(QString &text, const QString &what, const QString &with, qsizetype limit,
                 MarkLetters *letters = nullptr)
{
    const QStringView whole(text);
    Occurrences occurrences;
    findOccurrences(whole, what, occurrences);
    const qsizetype count = occurrences.count;
    if (!fitsWithin(text.size(), count, what.size(), with.size(), limit))
        return false;
    if (count == 0)
        return true;  // the common case: no copy at all
    QString result;
    result.reserve(text.size() + count * (with.size() - what.size()));
    qsizetype from = 0;
    const auto replaceAt = [&](qsizetype found) {
        result.append(whole.sliced(from, found - from)).append(with);
        from = found + what.size();
    };
    if (count <= Occurrences::Remembered) {
        for (qsizetype i = 0; i < count; ++i)
            replaceAt(occurrences.first[i]);
    } else {
        for (qsizetype found = nextOccurrence(whole, what, 0); found >= 0; found = nextOccurrence(whole, what, from))
            replaceAt(found);
    }
    result.append(whole.sliced(from));
    if (letters) {
        if (count <= Occurrences::Remembered) {
            letters->addPairsIn(with);
            const qsizetype growth = with.size() - what.size();
            for (qsizetype i = 0; i < count; ++i) {
                const qsizetype start = occurrences.first[i] + i * growth;
                letters->addPairAt(result, start);
                letters->addPairAt(result, start + with.size());
            }
        } else {
            letters->addPairsIn(result);
        }
    }
    text = std::move(result);
    return true;
}

// The passes of one expansion, in order. A pass whose mark cannot occur in
// the text as the earlier passes left it is skipped: it would neither change
// the text nor refuse it, the text being within the limit from the start.
class Expansion {
public:
    Expansion(const QString &templateText, qsizetype limit)
        : text(templateText), letters(templateText), limit(limit), fits(templateText.size() <= limit)
    {
    }

    Expansion &pass(const QString &mark, const QString &value)
    {
        if (fits && letters.mayHold(mark))
            fits = replaceEach(text, mark, value, limit, &letters);
        return *this;
    }

    std::optional<QString> result() { return fits ? std::optional<QString>(std::move(text)) : std::nullopt; }

private:
    QString text;
    MarkLetters letters;
    qsizetype limit;
    bool fits;
};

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
    return Expansion(loop, limit)
        .pass(BodyMark, day.bodyText)
        .pass(TitleMark, day.Title)
        .pass(DayMark, day.Day)
        .pass(MonthMark, month.Month)
        .pass(YearMark, month.Year)
        .pass(WeekdayMark, day.weekday)
        .pass(EraMark, day.eraName)
        .pass(EraYearMark, day.eraYear)
        .result();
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

std::optional<QString> pageBodyText(const QString &body, bool returnToBR, qsizetype limit)
{
    QString text = body;
    if (!returnToBR)
        return text.size() <= limit ? std::optional<QString>(text) : std::nullopt;
    // A CR LF pair, and a lone LF (a line end of a file made by another
    // tool), each become one mark, in one pass over the body: an LF belongs
    // to the pair of the CR just before it, and the mark holds no LF.
    const QStringView whole(body);
    qsizetype pairs = 0;
    qsizetype lone = 0;
    for (qsizetype at = whole.indexOf(QLatin1Char('\n')); at >= 0; at = whole.indexOf(QLatin1Char('\n'), at + 1))
        ++(at > 0 && whole[at - 1] == QLatin1Char('\r') ? pairs : lone);
    const qsizetype markLength = LineBreakMark.size();
    if (!fitsWithin(body.size(), pairs, LineBreak.size(), markLength, limit) ||
        !fitsWithin(body.size() + pairs * (markLength - LineBreak.size()), lone, 1, markLength, limit))
        return std::nullopt;
    if (pairs + lone == 0)
        return text;
    QString result;
    result.reserve(body.size() + pairs * (markLength - LineBreak.size()) + lone * (markLength - 1));
    qsizetype from = 0;
    for (qsizetype at = whole.indexOf(QLatin1Char('\n')); at >= 0; at = whole.indexOf(QLatin1Char('\n'), at + 1)) {
        const qsizetype end = at > 0 && whole[at - 1] == QLatin1Char('\r') ? at - 1 : at;
        result.append(whole.sliced(from, end - from)).append(LineBreakMark);
        from = at + 1;
    }
    result.append(whole.sliced(from));
    return result;
}

}  // namespace vorendel::output
