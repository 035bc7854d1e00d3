#pragma once

#include <QString>
#include <QStringView>

#include <bitset>

namespace vorendel::output {

// Whether a text of `length` characters with `count` occurrences of a
// `whatLength`-long placeholder, each replaced by `withLength` characters,
// stays within `limit`; worked out without overflow, whatever the counts.
bool fitsWithin(qsizetype length, qsizetype count, qsizetype whatLength, qsizetype withLength, qsizetype limit);

// Every occurrence of `what` in `text`, left to right without overlap,
// becomes `with`; the inserted text is not searched again. The result's
// length is known before it is built, so a result past the limit is
// refused (false, the text left as it was) without taking its memory, and
// one within it is built at its exact length.
bool replaceEach(QString &text, const QString &what, const QString &with, qsizetype limit);

// Which ASCII characters follow a '%' in a text: a mark ("%T") whose
// letter is not among them cannot occur there, so the text need not be
// searched for it.
class MarkLetters {
public:
    explicit MarkLetters(QStringView text);

    MarkLetters() = default;

    bool mayHold(QChar letter) const { return letter.unicode() < m_letters.size() && m_letters.test(letter.unicode()); }

    void add(QChar letter)
    {
        if (letter.unicode() < m_letters.size())
            m_letters.set(letter.unicode());
    }

    // The letters of both texts.
    MarkLetters &operator|=(const MarkLetters &other)
    {
        m_letters |= other.m_letters;
        return *this;
    }

private:
    std::bitset<128> m_letters;
};

}  // namespace vorendel::output
