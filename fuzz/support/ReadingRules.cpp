/*
 * Splits decoded text by hand, character by character or at the first LF, into lines or into a
 * title and body.
 */
#include "support/ReadingRules.h"

namespace vorendel::fuzz {

QStringList linesOf(const QString &text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'\n') {
            line += text.at(i);
            continue;
        }
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.append(line);
        line.clear();
    }
    // Text after the last LF is a line too, and a CR at its end stays, since no LF follows it.
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        lines.append(line);
    return lines;
}

ReadEntry entryOf(const QString &text)
{
    ReadEntry entry;
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    if (lf < 0) {
        entry.Title = text;
        return entry;
    }
    const bool crLf = lf > 0 && text.at(lf - 1) == QLatin1Char('\r');
    entry.Title = text.left(crLf ? lf - 1 : lf);
    // titleEnd starts out as CR LF, so a text with no LF at all keeps that value.
    if (!crLf)
        entry.titleEnd = QStringLiteral("\n");
    QString body = text.mid(lf + 1);
    if (body.endsWith(QStringLiteral("\r\n")))
        body.chop(2);
    else if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    entry.Body = body;
    return entry;
}

}  // namespace vorendel::fuzz
