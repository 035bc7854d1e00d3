#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

namespace vorendel::output {

// A picture wider than this gets a copy scaled to this width for the page
// (diary::pagePicturePath); the original stays for the person.
inline constexpr int LargePictureWidth = 1200;

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize &) const = default;
};

// The size a PNG, JPEG, GIF or WebP file gives in its header; nothing for
// bytes of another kind or cut short. Read here, without QtGui, so the core
// stays QtCore only.
std::optional<PictureSize> pictureSize(const QByteArray &bytes);

// The size of the picture at path in the set folder; nothing when it cannot
// be read or is no picture.
std::optional<PictureSize> pictureFileSize(const std::filesystem::path &setFolder, const QString &path);

// The file of the set the page shows for a picture: its page copy when the
// picture is wider than LargePictureWidth and the copy is there, otherwise
// the picture itself.
QString publishedPicture(const std::filesystem::path &setFolder, const QString &picturePath);

// The body with each picture marker turned into the page's <img> line:
//   <img src="200404/3-1.jpg" width="640" height="480" alt="説明">
// the size read from the file that src names (left out when it cannot be
// read), the alt text with &, <, > and " written as entities.
QString withPictureTags(const QString &bodyText, const std::filesystem::path &setFolder);

// The files the month's page shows as pictures (publishedPicture), as its
// entries name them, day 1 to 31, each once, only those that exist.
Result<std::vector<QString>> picturesOfMonth(const std::filesystem::path &setFolder, int year, int month);

}  // namespace vorendel::output
