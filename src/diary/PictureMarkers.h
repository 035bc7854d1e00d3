#pragma once

#include <QString>

#include <vector>

namespace vorendel::diary {

// A picture of the day stands in an entry's body as a marker that stays
// readable as plain text and survives code page 932:
//   [[画像:200404/3-1.jpg]]  or, with words for the page's alt text,
//   [[画像:200404/3-1.jpg|説明]]
// The path is always one the set gave the picture (a month folder, the day,
// a number, a known kind), so a marker never names a file outside the set.
struct PictureMarker {
    qsizetype start = 0;   // where the marker starts in the body
    qsizetype length = 0;  // its length, brackets included
    QString path;          // "200404/3-1.jpg"
    QString altText;       // the words after "|", empty without them
};

// The markers of body, in order. Bracketed text that is not a picture's
// marker is passed by.
std::vector<PictureMarker> pictureMarkers(const QString &body);

// The marker for a picture of the set.
QString pictureMarker(const QString &picturePath);

// Whether path has the form the set gives its pictures: "YYYYMM/<day>-<n>.<ext>"
// with ext one of png, jpg, jpeg, gif, webp in lower case.
bool isPicturePath(const QString &path);

// The picture kinds the set takes, as file name endings in lower case.
const std::vector<QString> &pictureSuffixes();

}  // namespace vorendel::diary
