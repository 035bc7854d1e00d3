#include "support/ReadingRules.h"

namespace vorendel::fuzzing {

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
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        lines.append(line);
    return lines;
}

ReadEntry entryOf(const QString &text)
{
    const QStringList lines = linesOf(text);
    ReadEntry entry;
    if (lines.isEmpty())
        return entry;
    entry.Title = lines.first();
    entry.Body = lines.mid(1).join(QStringLiteral("\r\n"));
    return entry;
}

}  // namespace vorendel::fuzzing
