/*
 * Finds the picture markers in a body and builds new ones. pictureMarkers goes from one marker
 * start to the next and lets isPicturePath decide whether the text inside counts, while
 * pictureMarker puts the same brackets around a path without checking it. The endings stand both
 * in pictureSuffixes and in isPicturePath's pattern, so the two must change together.
 */
#include "diary/PictureMarkers.h"

#include <QRegularExpression>

namespace vorendel::diary {
namespace {

const QString MarkerStart = QStringLiteral("[[画像:");
const QString MarkerEnd = QStringLiteral("]]");

}  // namespace

const std::vector<QString> &pictureSuffixes()
{
    static const std::vector<QString> suffixes{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                               QStringLiteral("gif"), QStringLiteral("webp")};
    return suffixes;
}

bool isPicturePath(const QString &path)
{
    // \A and \z hold the whole string to the form, where $ would let a final line break through.
    // "200404/3-1.jpg" fits; "200404/03-1.jpg" and the page copy "200404/3-1.page.jpg" do not.
    static const QRegularExpression form(
        QStringLiteral("\\A[0-9]{6,}/[1-9][0-9]?-[1-9][0-9]*\\.(png|jpg|jpeg|gif|webp)\\z"));
    return form.match(path).hasMatch();
}

QString pictureMarker(const QString &picturePath)
{
    return MarkerStart + picturePath + MarkerEnd;
}

namespace {

// The next marker start at or after `from`, or -1: a vectorised search for
// its first character, checked there, is much cheaper than a general
// substring search over a body that holds no marker at all.
qsizetype nextMarkerStart(QStringView body, qsizetype from)
{
    for (qsizetype at = body.indexOf(MarkerStart.front(), from); at >= 0; at = body.indexOf(MarkerStart.front(), at + 1))
        if (body.sliced(at).startsWith(MarkerStart))
            return at;
    return -1;
}

}  // namespace

std::vector<PictureMarker> pictureMarkers(const QString &body)
{
    std::vector<PictureMarker> markers;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = nextMarkerStart(body, from);
        if (start < 0)
            break;
        const qsizetype inside = start + MarkerStart.size();
        const qsizetype end = body.indexOf(MarkerEnd, inside);
        // With no closing brackets after this start, no later start can have them either, so the
        // search ends.
        if (end < 0)
            break;
        const QString content = body.mid(inside, end - inside);
        // Cut at the first bar only, so "200404/3-1.jpg|a|b" has the alt text "a|b".
        const qsizetype bar = content.indexOf(QLatin1Char('|'));
        const QString path = bar < 0 ? content : content.left(bar);
        const bool oneLine = !content.contains(QLatin1Char('\n')) && !content.contains(QLatin1Char('\r'));
        if (oneLine && isPicturePath(path)) {
            markers.push_back(PictureMarker{start, end + MarkerEnd.size() - start, path,
                                            bar < 0 ? QString() : content.mid(bar + 1)});
            from = end + MarkerEnd.size();
        } else {
            // Goes on just inside the rejected start, not past its end: in "[[画像:x
            // [[画像:200404/3-1.jpg]]" the second marker is still found.
            from = inside;
        }
    }
    return markers;
}

}  // namespace vorendel::diary
