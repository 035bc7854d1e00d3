#include "diary/windows/PicturePageCopies.h"

#include "diary/PictureCopies.h"
#include "diary/PictureMarkers.h"
#include "output/PagePictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace vorendel::diary {
namespace fs = std::filesystem;

Status ensurePageCopy(const fs::path &setFolder, const QString &picturePath)
{
    const auto size = output::pictureFileSize(setFolder, picturePath);
    std::error_code error;
    if (!size || size->width <= output::LargePictureWidth ||
        fs::is_regular_file(setFolder / pagePicturePath(picturePath).toStdString(), error))
        return Status::success();
    const Result<QByteArray> bytes = readPicture(setFolder, picturePath);
    if (!bytes)
        return bytes;
    QBuffer source;
    source.setData(bytes.value());
    QImageReader reader(&source);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return Status::success();
    const QImage scaled = picture.scaledToWidth(output::LargePictureWidth, Qt::SmoothTransformation);
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    if (!scaled.convertToFormat(QImage::Format_RGB32).save(&jpeg, "JPEG", 85))
        return Status::success();
    return writePagePicture(setFolder, picturePath, jpeg.data());
}

// A marker names a picture by the path the set gave it, YYYYMM/<day>-<n>.<ext>
// (isPicturePath), so the month folders' listings give every picture an
// entry can name, without reading the entries: a hundred years of them
// took 100-280 ms of the window thread at every HTML出力.
void ensurePageCopiesOfSet(const fs::path &setFolder)
{
    std::error_code error;
    for (fs::directory_iterator month(setFolder, error), end; !error && month != end; month.increment(error)) {
        // isPicturePath tells a month folder's files from any other folder's.
        std::error_code kindError;
        if (!month->is_directory(kindError))
            continue;
        const std::string monthName = month->path().filename().string();
        std::error_code listError;
        for (fs::directory_iterator file(month->path(), listError), last; !listError && file != last;
             file.increment(listError)) {
            // The entries ("3.qhs") are passed by before the picture's full test.
            const std::string name = file->path().filename().string();
            if (name.find('-') == std::string::npos)
                continue;
            const QString picturePath = QString::fromStdString(monthName + '/' + name);
            if (isPicturePath(picturePath))
                static_cast<void>(ensurePageCopy(setFolder, picturePath).ok());
        }
    }
}

}  // namespace vorendel::diary
