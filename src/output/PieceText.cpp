/*
 * Expands marks in a text by cutting it into views and putting views of the values between them.
 * addSource notes where a text has its '%' characters, forEachPercent walks those that fall in a
 * piece, and replace builds m_next from m_pieces and swaps the two at the end of a pass. No piece
 * in the list is empty, which front() and back() rely on. Past MostPieces, replaceInOneString does
 * the pass on one joined string, and m_joined then holds the text the pieces view.
 */
#include "PieceText.h"

#include <algorithm>
#include <optional>

namespace vorendel::output {

PieceText::PieceText(const QString &text) : m_length(text.size())
{
    m_pieces.reserve(UsualPieces);
    m_next.reserve(UsualPieces);
    m_sources.reserve(UsualSources);
    m_percents.reserve(UsualPieces);
    if (!text.isEmpty())
        m_pieces.push_back({text, addSource(text)});
}

std::uint32_t PieceText::addSource(QStringView text)
{
    Source source{text, static_cast<std::uint32_t>(m_percents.size()), 0, false};
    for (qsizetype at = text.indexOf(QLatin1Char('%')); at >= 0; at = text.indexOf(QLatin1Char('%'), at + 1)) {
        if (source.percentCount == MostKeptPercents) {
            source.searched = true;
            break;
        }
        m_percents.push_back(at);
        ++source.percentCount;
        if (at + 1 < text.size())
            m_anyLetters.add(text[at + 1]);
    }
    // The 4097th '%' ends the keeping: this text's places are given back, and as the loop stopped
    // early, its letters are taken from the whole text.
    if (source.searched) {
        m_percents.resize(source.firstPercent);
        source.percentCount = 0;
        m_anyLetters |= MarkLetters(text);
    }
    m_sources.push_back(source);
    return static_cast<std::uint32_t>(m_sources.size() - 1);
}

template <typename Found>
void PieceText::forEachPercent(const Piece &piece, QStringView text, Found found) const
{
    // By value and by index: `found` may add the value as a source.
    const Source source = m_sources[piece.source];
    if (source.searched) {
        for (qsizetype at = text.indexOf(QLatin1Char('%')); at >= 0; at = text.indexOf(QLatin1Char('%'), at + 1))
            if (!found(at))
                return;
        return;
    }
    // For the source "a%Db%S" with places 1 and 4, the piece "b%S" starts at 3: the search finds
    // 4, and 4 - 3 = 1 is the place in the piece.
    const qsizetype offset = text.data() - source.text.data();
    const auto first = m_percents.begin() + source.firstPercent;
    std::size_t at =
        static_cast<std::size_t>(std::lower_bound(first, first + source.percentCount, offset) - m_percents.begin());
    for (const std::size_t last = source.firstPercent + source.percentCount; at < last; ++at) {
        const qsizetype place = m_percents[at] - offset;
        if (place >= text.size() || !found(place))
            return;
    }
}

// Whether the mark may lie within a piece or across a join: when not,
// which is most passes, a pass has nothing to look at.
bool PieceText::mayHoldMark(QChar letter) const
{
    // Letters are not taken out after a pass, so a yes may be out of date; replace then finds no
    // mark and leaves the pieces alone.
    if (m_anyLetters.mayHold(letter))
        return true;
    for (std::size_t i = 0; i + 1 < m_pieces.size(); ++i)
        if (m_pieces[i].text.back() == QLatin1Char('%') && m_pieces[i + 1].text.front() == letter)
            return true;
    return false;
}

bool PieceText::replace(const QString &mark, const QString &value, qsizetype limit)
{
    const QChar letter = mark[1];
    if (!mayHoldMark(letter))
        return true;
    const qsizetype growth = value.size() - mark.size();
    std::optional<std::uint32_t> valueSource;
    qsizetype count = 0;
    bool fits = true;
    m_next.clear();
    const auto keep = [this](QStringView text, std::uint32_t source) {
        if (!text.isEmpty())
            m_next.push_back({text, source});
    };
    // One more mark replaced: the value goes in, as long as it fits.
    const auto putValue = [&]() {
        ++count;
        // Checked before the value goes in: with length 100, limit 110 and a value of 6
        // characters, growth is 4, so the second mark gives 108 and the third, 112, is refused.
        if (growth > 0 && m_length + count * growth > limit)
            return fits = false;
        // Added once, at the first mark found, and shared by the copies that follow.
        if (!valueSource)
            valueSource = addSource(value);
        keep(value, *valueSource);
        return true;
    };
    bool firstTaken = false;  // the piece's first character was a mark's letter across the join
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        const Piece &piece = m_pieces[i];
        const QStringView text = firstTaken ? piece.text.sliced(1) : piece.text;
        firstTaken = false;
        qsizetype from = 0;
        bool tooManyPieces = false;
        forEachPercent(piece, text, [&](qsizetype at) {
            if (at + 1 >= text.size())
                return false;  // the last character: across the join, below
            if (text[at + 1] != letter)
                return true;
            keep(text.sliced(from, at - from), piece.source);
            from = at + 2;
            tooManyPieces = m_next.size() > MostPieces;
            return putValue() && !tooManyPieces;
        });
        if (!fits)
            return false;
        // The pass wrote only to m_next, so m_pieces still holds the text before it and the pass
        // can start over.
        if (tooManyPieces)
            return replaceInOneString(mark, value, limit);
        // A '%' that ends the piece, and the mark's letter beginning the next.
        const bool acrossTheJoin = from < text.size() && text.back() == QLatin1Char('%') && i + 1 < m_pieces.size() &&
                                   m_pieces[i + 1].text.front() == letter;
        // With "50%" before "D." and the mark "%D", "50" is kept, the value follows, and the next
        // piece goes on from the full stop.
        if (acrossTheJoin) {
            keep(text.sliced(from, text.size() - 1 - from), piece.source);
            if (!putValue())
                return false;
            firstTaken = true;
        } else {
            keep(text.sliced(from), piece.source);
        }
        if (m_next.size() > MostPieces)
            return replaceInOneString(mark, value, limit);
    }
    if (count == 0)
        return true;
    m_pieces.swap(m_next);
    m_length += count * growth;
    return m_length <= limit;
}

bool PieceText::replaceInOneString(const QString &mark, const QString &value, qsizetype limit)
{
    QString joined;
    joined.reserve(m_length);
    appendTo(joined);  // the pieces may lie in the text joined before
    if (!replaceEach(joined, mark, value, limit))
        return false;
    // The old m_joined goes here, and with it text that pieces and sources may view, so the lists
    // are cleared and rebuilt from the new string.
    m_joined = std::move(joined);
    m_pieces.clear();
    m_sources.clear();
    m_percents.clear();
    m_length = m_joined.size();
    if (!m_joined.isEmpty())
        m_pieces.push_back({m_joined, addSource(m_joined)});
    return true;
}

void PieceText::appendTo(QString &out) const
{
    for (const Piece &piece : m_pieces)
        out.append(piece.text);
}

}  // namespace vorendel::output
