#include "MarkReplacement.h"

namespace vorendel::output {
namespace {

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

}  // namespace

bool fitsWithin(qsizetype length, qsizetype count, qsizetype whatLength, qsizetype withLength, qsizetype limit)
{
    const qsizetype growth = withLength - whatLength;
    if (growth <= 0)
        return length + count * growth <= limit;  // count is at most length, growth at least -whatLength
    return length <= limit && count <= (limit - length) / growth;
}

bool replaceEach(QString &text, const QString &what, const QString &with, qsizetype limit)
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
    text = std::move(result);
    return true;
}

MarkLetters::MarkLetters(QStringView text)
{
    for (qsizetype at = text.indexOf(QLatin1Char('%')); at >= 0 && at + 1 < text.size();
         at = text.indexOf(QLatin1Char('%'), at + 1))
        add(text[at + 1]);
}

}  // namespace vorendel::output
