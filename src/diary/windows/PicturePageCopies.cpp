#include "diary/windows/PicturePageCopies.h"

#include "diary/EntryFiles.h"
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

void ensurePageCopiesOfSet(const fs::path &setFolder)
{
    std::error_code error;
    for (fs::directory_iterator month(setFolder, error), end; !error && month != end; month.increment(error)) {
        if (!month->is_directory(error))
            continue;
        for (fs::directory_iterator file(month->path(), error), last; !error && file != last; file.increment(error)) {
            if (file->path().extension() != ".qhs")
                continue;
            const Result<Entry> entry = readEntryFile(file->path());
            if (!entry)
                continue;  // the page's rendering names the entry that cannot be read
            for (const PictureMarker &marker : pictureMarkers(entry.value().Body))
                static_cast<void>(ensurePageCopy(setFolder, marker.path).ok());
        }
        error.clear();
    }
}

}  // namespace vorendel::diary
