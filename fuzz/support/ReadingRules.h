#pragma once

#include <QString>
#include <QStringList>

namespace vorendel::fuzz {

// The program's reading rules written out again, plainly, for the targets
// to compare the readers against.

// The lines of a text file: a line ends at LF, and a CR right before the
// LF belongs to the line end; a CR anywhere else is a character. A line
// end at the very end of the text opens no further line.
QStringList linesOf(const QString &text);

// An entry file read by the entry reading rule: the first line is the
// title (its line end, CR LF or a lone LF, kept apart); the rest is the body
// as the file holds it, less one line end at the very end of the file.
struct ReadEntry {
    QString Title;
    QString Body;
    QString titleEnd = QStringLiteral("\r\n");
};
ReadEntry entryOf(const QString &text);

}  // namespace vorendel::fuzz
