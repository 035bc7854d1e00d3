#pragma once

#include "MarkReplacement.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace vorendel::output {

// A text being expanded, held as pieces of the texts it is made of (the
// template and the values put in), in order. A pass cuts pieces and puts
// the value between them, copying no character; where each text has its
// '%' characters is found once, so a pass looks only at those. The text is
// copied once, when it is appended where it goes. The texts given must
// outlive this object.
//
// A pass works on the text as it stands before it, left to right, as one
// pass over a joined string would: a mark may lie across two pieces, and
// what the pass puts in is left to the later passes.
class PieceText {
public:
    explicit PieceText(const QString &text);

    qsizetype size() const { return m_length; }

    // Every "%X" mark (two characters, '%' first) becomes `value`. False,
    // and the text unusable, when the result would pass `limit` characters.
    [[nodiscard]] bool replace(const QString &mark, const QString &value, qsizetype limit);

    void appendTo(QString &out) const;

private:
    // A text the pieces are cut from, and where its '%' characters are in
    // m_percents (unless it has too many to keep: then it is searched).
    struct Source {
        QStringView text;
        std::uint32_t firstPercent;
        std::uint32_t percentCount;
        bool searched;
    };
    struct Piece {
        QStringView text;  // a part of its source's text
        std::uint32_t source;
    };

    // A day's block is cut into a few dozen pieces, from ten or so texts.
    static constexpr std::size_t UsualPieces = 32;
    static constexpr std::size_t UsualSources = 16;
    // A text with more '%' than this is searched instead.
    static constexpr std::uint32_t MostKeptPercents = 4096;
    // Over this many pieces (a text that holds a mark thousands of times),
    // a pass copies the text as one string instead.
    static constexpr std::size_t MostPieces = 512;

    std::uint32_t addSource(QStringView text);
    // Calls `found` with the place of each '%' of the piece's `text` (the
    // piece, or what is left of it), in order, until it returns false.
    template <typename Found>
    void forEachPercent(const Piece &piece, QStringView text, Found found) const;
    bool mayHoldMark(QChar letter) const;
    bool replaceInOneString(const QString &mark, const QString &value, qsizetype limit);

    std::vector<Piece> m_pieces;
    std::vector<Piece> m_next;  // the pieces a pass makes, kept for the next pass's room
    qsizetype m_length;
    std::vector<Source> m_sources;
    std::vector<qsizetype> m_percents;
    MarkLetters m_anyLetters;  // of every source
    QString m_joined;          // the text made by replaceInOneString
};

}  // namespace vorendel::output
