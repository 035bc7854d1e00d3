/*
 * Filters the drag and drop events of the body box: one local picture file is accepted and
 * announced by pictureDropped, and the rest goes on to the box.
 */
#include "diary/windows/PictureDrop.h"

#include "diary/PictureMarkers.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

#include <algorithm>

namespace vorendel::diary {
namespace {

QString droppedPicture(const QMimeData *data)
{
    // Two files dropped together count as no picture.
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
        return {};
    const QString path = data->urls().front().toLocalFile();
    return PictureDrop::isPictureFile(path) ? path : QString();
}

}  // namespace

PictureDrop::PictureDrop(QPlainTextEdit *body) : QObject(body)
{
    // A scroll area gets its drops on the viewport, so the filter sits there, and positions are
    // the viewport's.
    body->viewport()->installEventFilter(this);
}

bool PictureDrop::isPictureFile(const QString &localPath)
{
    // PHOTO.PNG is looked up as "png".
    const QString suffix = QFileInfo(localPath).suffix().toLower();
    return std::ranges::find(pictureSuffixes(), suffix) != pictureSuffixes().end();
}

bool PictureDrop::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!droppedPicture(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString path = droppedPicture(drop->mimeData());
        if (!path.isEmpty()) {
            drop->acceptProposedAction();
            emit pictureDropped(path, drop->position().toPoint());
            // Returning true keeps the box from handling the drop too.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vorendel::diary
