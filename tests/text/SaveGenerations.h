#pragma once

#include <QByteArray>

#include <optional>

namespace vorendel::tests {

// The contents that the save loop gives its files, one for each generation
// of saves: a first line naming the generation, a filling particular to it,
// a last line naming it again; always the given size. So a file that is
// whole is one generation's content exactly, and a file cut short or mixed
// from two generations is none.
inline QByteArray generationContent(qint64 generation, qsizetype size)
{
    const QByteArray number = QByteArray::number(generation);
    const QByteArray first = "generation " + number + "\n";
    const QByteArray last = "\nend " + number + "\n";
    QByteArray bytes = first;
    bytes.append(QByteArray(size - first.size() - last.size(), static_cast<char>('a' + generation % 26)));
    bytes.append(last);
    return bytes;
}

// The generation whose whole content the bytes are, if they are one.
inline std::optional<qint64> wholeGeneration(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    if (!bytes.startsWith("generation ") || end < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 generation = bytes.mid(11, end - 11).toLongLong(&ok);
    if (!ok || bytes != generationContent(generation, bytes.size()))
        return std::nullopt;
    return generation;
}

}  // namespace vorendel::tests
