/*
 * Finds which file of the set a page shows for a picture, reads its pixel size from the header
 * bytes and turns the markers in an entry's body into img tags. pictureSize picks a parser by the
 * leading signature, and pictureFileSize feeds it from disk. publishedPicture chooses by that
 * size, so the tags and the month's picture list name the same files. A picture that cannot be
 * measured still gets a tag, without width and height.
 */
#include "output/PagePictures.h"

#include "diary/EntryFiles.h"
#include "diary/PictureCopies.h"
#include "diary/PictureMarkers.h"
#include "text/TextFile.h"

#include <QDate>

#include <set>

namespace vorendel::output {
namespace fs = std::filesystem;

namespace {

// The cast keeps a byte of 0x80 or more from going negative and setting the upper bits of a wider
// value. The range is for the caller to test first.
unsigned byteAt(const QByteArray &bytes, qsizetype at)
{
    return static_cast<unsigned char>(bytes[at]);
}

unsigned bigEndian16(const QByteArray &bytes, qsizetype at)
{
    return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
}

unsigned littleEndian16(const QByteArray &bytes, qsizetype at)
{
    return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}

unsigned littleEndian24(const QByteArray &bytes, qsizetype at)
{
    return littleEndian16(bytes, at) | byteAt(bytes, at + 2) << 16;
}

std::optional<PictureSize> sized(unsigned width, unsigned height)
{
    // The upper bound also keeps the casts to int in range, as each PNG side has 32 bits.
    if (width == 0 || height == 0 || width > 1000000 || height > 1000000)
        return std::nullopt;
    return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<PictureSize> pngSize(const QByteArray &bytes)
{
    // The fixed offsets hold only with IHDR as the first chunk; the height ends at byte 24.
    if (bytes.size() < 24 || bytes.mid(12, 4) != "IHDR")
        return std::nullopt;
    return sized(bigEndian16(bytes, 16) << 16 | bigEndian16(bytes, 18), bigEndian16(bytes, 20) << 16 | bigEndian16(bytes, 22));
}

// The frame header (SOF0 to SOF15, less DHT, JPG and DAC) holds the size.
std::optional<PictureSize> jpegSize(const QByteArray &bytes)
{
    qsizetype at = 2;
    while (at + 4 <= bytes.size()) {
        if (byteAt(bytes, at) != 0xFF)
            return std::nullopt;
        const unsigned marker = byteAt(bytes, at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers stand alone: the bytes after them are no length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        const unsigned length = bigEndian16(bytes, at + 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > bytes.size())
                return std::nullopt;
            return sized(bigEndian16(bytes, at + 7), bigEndian16(bytes, at + 5));
        }
        // The length counts its own two bytes, so less than 2 is malformed. A segment at 2 with
        // length 16 puts the next marker at 20.
        if (length < 2)
            return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<PictureSize> webpSize(const QByteArray &bytes)
{
    if (bytes.size() < 30)
        return std::nullopt;
    const QByteArray chunk = bytes.mid(12, 4);
    if (chunk == "VP8 ")
        return sized(littleEndian16(bytes, 26) & 0x3FFF, littleEndian16(bytes, 28) & 0x3FFF);
    // Each side is stored less one in 14 bits, packed from byte 21. For 640 by 480 the bytes are
    // 7F C2 77 00: 0x27F is 639, and 0x77 << 2 | 3 is 479.
    if (chunk == "VP8L") {
        const unsigned b0 = byteAt(bytes, 21), b1 = byteAt(bytes, 22), b2 = byteAt(bytes, 23), b3 = byteAt(bytes, 24);
        return sized(1 + (((b1 & 0x3F) << 8) | b0), 1 + (((b3 & 0x0F) << 10) | (b2 << 2) | ((b1 & 0xC0) >> 6)));
    }
    if (chunk == "VP8X")
        return sized(1 + littleEndian24(bytes, 24), 1 + littleEndian24(bytes, 27));
    return std::nullopt;
}

QString escapedAttribute(QString text)
{
    // The ampersand goes first: later, it would escape the ampersands of the entities written
    // below.
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return text;
}

QString pictureTag(const diary::PictureMarker &marker, const fs::path &setFolder)
{
    const QString source = publishedPicture(setFolder, marker.path);
    QString tag = QStringLiteral("<img src=\"") + escapedAttribute(source) + QLatin1Char('"');
    // arg fills this literal before it joins the tag, so a %1 in a file name stays as it is.
    if (const auto size = pictureFileSize(setFolder, source))
        tag += QStringLiteral(" width=\"%1\" height=\"%2\"").arg(size->width).arg(size->height);
    return tag + QStringLiteral(" alt=\"") + escapedAttribute(marker.altText) + QStringLiteral("\">");
}

}  // namespace

std::optional<PictureSize> pictureSize(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return pngSize(bytes);
    if (bytes.startsWith("\xFF\xD8"))
        return jpegSize(bytes);
    if ((bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) && bytes.size() >= 10)
        return sized(littleEndian16(bytes, 6), littleEndian16(bytes, 8));
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return webpSize(bytes);
    return std::nullopt;
}

std::optional<PictureSize> pictureFileSize(const fs::path &setFolder, const QString &path)
{
    const Result<QByteArray> bytes = text::readBytes(setFolder / path.toStdString());
    if (!bytes)
        return std::nullopt;
    return pictureSize(bytes.value());
}

QString publishedPicture(const fs::path &setFolder, const QString &picturePath)
{
    const auto size = pictureFileSize(setFolder, picturePath);
    if (!size || size->width <= LargePictureWidth)
        return picturePath;
    const QString copy = diary::pagePicturePath(picturePath);
    std::error_code error;
    return fs::is_regular_file(setFolder / copy.toStdString(), error) ? copy : picturePath;
}

QString withPictureTags(const QString &bodyText, const fs::path &setFolder)
{
    const std::vector<diary::PictureMarker> markers = diary::pictureMarkers(bodyText);
    if (markers.empty())
        return bodyText;
    QString text;
    qsizetype from = 0;
    for (const diary::PictureMarker &marker : markers) {
        // The text since the last marker; this needs the markers in ascending order, without
        // overlap.
        text += QStringView(bodyText).mid(from, marker.start - from);
        text += pictureTag(marker, setFolder);
        from = marker.start + marker.length;
    }
    text += QStringView(bodyText).mid(from);
    return text;
}

Result<std::vector<QString>> picturesOfMonth(const fs::path &setFolder, int year, int month)
{
    const QDate firstOfMonth(year, month, 1);
    const fs::path monthFolder = diary::monthFolderPath(setFolder, firstOfMonth);
    std::vector<QString> pictures;
    std::set<QString> seen;
    for (int day = 1; day <= 31; ++day) {
        const fs::path entryPath = monthFolder / (std::to_string(day) + ".qhs");
        std::error_code error;
        // A day without an entry file is skipped, while one that cannot be read ends the list with
        // its failure.
        if (!fs::is_regular_file(entryPath, error))
            continue;
        const Result<diary::Entry> entry = diary::readEntryFile(entryPath);
        if (!entry)
            return entry.failure();
        for (const diary::PictureMarker &marker : diary::pictureMarkers(entry.value().Body)) {
            const QString file = publishedPicture(setFolder, marker.path);
            // Existence is tested first, so a missing file never enters seen; the set drops
            // repeats and the vector keeps the order of first mention.
            if (!fs::is_regular_file(setFolder / file.toStdString(), error) || !seen.insert(file).second)
                continue;
            pictures.push_back(file);
        }
    }
    return pictures;
}

}  // namespace vorendel::output
