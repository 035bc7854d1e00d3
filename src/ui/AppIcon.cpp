#include "AppIcon.h"

#include "ui/AppIconRenditions.h"

#include <QImage>
#include <QPixmap>

namespace vorendel::ui {

// The sizes rendered from the SVG icon when the program was built, the same
// pixels Qt's SVG engine would render now: rendering them at start, with
// the SVG module and its plugin loaded for it, cost a tenth of the start.
QIcon appIcon()
{
    static const QIcon icon = [] {
        QIcon made;
        for (const IconRendition &rendition : AppIconRenditions)
            made.addPixmap(QPixmap::fromImage(QImage(rendition.pixels, rendition.width, rendition.height,
                                                     rendition.bytesPerLine, QImage::Format_ARGB32_Premultiplied)));
        return made;
    }();
    return icon;
}

}  // namespace vorendel::ui
