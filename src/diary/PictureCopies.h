#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <filesystem>

namespace vorendel::diary {

// Copies the picture at original into the set as MonthKey/<day>-<n>.<ext>,
// n the first number no file of the month folder uses for that day yet (any
// kind, the page's copies included), ext the original's ending in lower
// case. The month folder is made as a save makes it; the original is only
// read. Gives the picture's path in the set ("200404/3-1.jpg"), for its
// marker. The failure names the file that could not be read or written.
Result<QString> copyPictureIntoSet(const std::filesystem::path &setFolder, QDate date,
                                   const std::filesystem::path &original);

// The copy a page shows in place of a picture too wide for it:
// "200404/3-1.jpg" -> "200404/3-1.page.jpg".
QString pagePicturePath(const QString &picturePath);

// The bytes of a picture of the set, and the writing of its page copy.
Result<QByteArray> readPicture(const std::filesystem::path &setFolder, const QString &picturePath);
Status writePagePicture(const std::filesystem::path &setFolder, const QString &picturePath, const QByteArray &bytes);

}  // namespace vorendel::diary
