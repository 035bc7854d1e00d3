#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class QPlainTextEdit;

namespace vorendel::diary {

// Takes a picture file dropped on the body box (a file URL whose name ends
// in one of diary::pictureSuffixes) instead of the box pasting its URL;
// other drops stay the box's own.
class PictureDrop final : public QObject {
    Q_OBJECT
public:
    explicit PictureDrop(QPlainTextEdit *body);

    // Whether a local file of that name is a picture the set takes.
    static bool isPictureFile(const QString &localPath);

signals:
    // position: where it was dropped, in the box's viewport.
    void pictureDropped(const QString &localPath, QPoint position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace vorendel::diary
