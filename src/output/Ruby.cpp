#include "Ruby.h"

#include <algorithm>
#include <limits>

namespace vorendel::output {
namespace {

const char16_t ReadingOpen = u'《';
const char16_t ReadingClose = u'》';

bool isBar(QChar c)
{
    return c == u'｜' || c == u'|';
}

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// The CJK unified ideographs (with their extensions and the compatibility
// ones) and the marks written as kanji.
bool isKanji(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF) || c == U'々' || c == U'〆' || c == U'ヶ';
}

// Where the run of kanji ending at `end` starts, no further back than
// `from`; `end` when the character before it is no kanji. A character
// beyond the BMP counts whole, never half a surrogate pair.
qsizetype kanjiRunStart(const QString &text, qsizetype from, qsizetype end)
{
    qsizetype at = end;
    while (at > from) {
        const QChar last = text.at(at - 1);
        if (last.isLowSurrogate() && at - 2 >= from && text.at(at - 2).isHighSurrogate()) {
            if (!isKanji(QChar::surrogateToUcs4(text.at(at - 2), last)))
                break;
            at -= 2;
        } else if (isKanji(last.unicode())) {
            --at;
        } else {
            break;
        }
    }
    return at;
}

// The bar that starts an explicit base ending at `end`: the nearest one
// before it on the same line, with no "《" or "》" between, no further back
// than `from`; -1 when there is none.
qsizetype explicitBaseBar(const QString &text, qsizetype from, qsizetype end)
{
    for (qsizetype at = end - 1; at >= from; --at) {
        const QChar c = text.at(at);
        if (isBar(c))
            return at;
        if (isLineBreak(c) || c == ReadingOpen || c == ReadingClose)
            return -1;
    }
    return -1;
}

// The "》" that closes the reading opened at `open`, on the same line and
// before any other "《"; -1 when the reading is not closed so.
qsizetype readingClose(const QString &text, qsizetype open)
{
    for (qsizetype at = open + 1; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == ReadingClose)
            return at;
        if (isLineBreak(c) || c == ReadingOpen)
            return -1;
    }
    return -1;
}

}  // namespace

QString rubyToHtml(const QString &text)
{
    return *rubyToHtml(text, std::numeric_limits<qsizetype>::max());
}

std::optional<QString> rubyToHtml(const QString &text, qsizetype limit)
{
    if (text.size() > limit)
        return std::nullopt;
    if (!text.contains(QChar(ReadingOpen)))
        return text;
    QString html;
    html.reserve(std::min(limit, text.size() + text.size() / 4));
    // Everything before `copied` is in html already; a base never reaches
    // back into a ruby made before it.
    qsizetype copied = 0;
    for (qsizetype open = text.indexOf(QChar(ReadingOpen)); open >= 0;
         open = text.indexOf(QChar(ReadingOpen), open + 1)) {
        const qsizetype close = readingClose(text, open);
        if (close < 0 || close == open + 1)
            continue;
        qsizetype baseStart = -1;
        qsizetype copyEnd = -1;
        if (const qsizetype bar = explicitBaseBar(text, copied, open); bar >= 0) {
            if (bar + 1 == open)
                continue;
            baseStart = bar + 1;
            copyEnd = bar;
        } else if (const qsizetype run = kanjiRunStart(text, copied, open); run < open) {
            baseStart = run;
            copyEnd = run;
        } else {
            continue;
        }
        html.append(QStringView(text).sliced(copied, copyEnd - copied));
        html.append(QLatin1String("<ruby>"));
        html.append(QStringView(text).sliced(baseStart, open - baseStart));
        html.append(QLatin1String("<rt>"));
        html.append(QStringView(text).sliced(open + 1, close - open - 1));
        html.append(QLatin1String("</rt></ruby>"));
        copied = close + 1;
        open = close;
        if (html.size() + (text.size() - copied) > limit)
            return std::nullopt;
    }
    html.append(QStringView(text).sliced(copied));
    return html;
}

}  // namespace vorendel::output
