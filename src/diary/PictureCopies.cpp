/*
 * Stores pictures in a set's month folders and reads them back by their path within the set.
 * copyPictureIntoSet reads the original, makes the month folder, looks for a free number and then
 * writes. The path it returns is what the other functions take, and pagePicturePath derives the
 * page copy's name from it, so both files share a stem.
 */
#include "diary/PictureCopies.h"

#include "diary/EntryFiles.h"
#include "text/TextFile.h"

#include <QFileInfo>

namespace vorendel::diary {
namespace fs = std::filesystem;

namespace {

// Whether a file of the month folder already carries "<day>-<n>.".
bool numberTaken(const fs::path &monthFolder, const QString &stem)
{
    // The dot closes the number: the stem "3-1" is taken by "3-1.png" and "3-1.page.jpg", but not
    // by "3-10.jpg".
    std::error_code error;
    for (fs::directory_iterator it(monthFolder, error), end; !error && it != end; it.increment(error)) {
        const QString name = QString::fromStdString(it->path().filename().string());
        if (name.startsWith(stem + QLatin1Char('.')))
            return true;
    }
    return false;
}

}  // namespace

Result<QString> copyPictureIntoSet(const fs::path &setFolder, QDate date, const fs::path &original)
{
    // Read before anything is made, so an unreadable original leaves no new month folder behind.
    const Result<QByteArray> bytes = text::readBytes(original);
    if (!bytes)
        return bytes.failure();
    if (Status folder = EnsureMonthFolder(setFolder, date); !folder)
        return folder.failure();
    const fs::path monthFolder = monthFolderPath(setFolder, date);
    const QString suffix = QFileInfo(QString::fromStdString(original.filename().string())).suffix().toLower();
    // Counting from 1 each time fills gaps: with 3-1 and 3-3 present, the next is 3-2.
    int number = 1;
    while (numberTaken(monthFolder, QStringLiteral("%1-%2").arg(date.day()).arg(number)))
        ++number;
    const QString name = QStringLiteral("%1-%2.%3").arg(date.day()).arg(number).arg(suffix);
    if (Status written = text::writeBytes(monthFolder / name.toStdString(), bytes.value()); !written)
        return written.failure();
    return MonthKey(date.year(), date.month()) + QLatin1Char('/') + name;
}

QString pagePicturePath(const QString &picturePath)
{
    // Whatever the ending was, it gives way to the new one: "200404/3-1.png" becomes
    // "200404/3-1.page.jpg".
    const qsizetype dot = picturePath.lastIndexOf(QLatin1Char('.'));
    return picturePath.left(dot) + QStringLiteral(".page.jpg");
}

Result<QByteArray> readPicture(const fs::path &setFolder, const QString &picturePath)
{
    return text::readBytes(setFolder / picturePath.toStdString());
}

Status writePagePicture(const fs::path &setFolder, const QString &picturePath, const QByteArray &bytes)
{
    return text::writeBytes(setFolder / pagePicturePath(picturePath).toStdString(), bytes);
}

}  // namespace vorendel::diary
