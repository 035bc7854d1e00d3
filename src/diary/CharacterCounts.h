#pragma once

#include <QDate>
#include <QString>

#include <filesystem>

namespace vorendel::diary {

// The characters a person counts in a body: line breaks (CR and LF) are
// not counted, a character beyond the BMP (a surrogate pair) counts once.
qint64 CountCharacters(QStringView body);

// The characters of every saved body of the month of that day, except the
// one of that day itself (the main window counts that one as typed).
// An entry that cannot be read counts nothing.
qint64 CountMonthCharactersBesides(const std::filesystem::path &setFolder, QDate day);

// "文字数: N（この月: M）".
QString CharacterCountText(qint64 entry, qint64 month);

}  // namespace vorendel::diary
