#include "backup/BackupDestination.h"

#include <QDir>
#include <QUrl>

namespace vorendel::backup {
namespace {

Failure unusable()
{
    return problemFailure(Problem::BackupDestinationUnusable);
}

Result<Destination> folderDestination(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return unusable();
    QString folder = QDir::cleanPath(path);
    return Destination{DestinationKind::Folder, folder, std::nullopt};
}

}  // namespace

Result<Destination> parseDestination(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.startsWith(QLatin1Char('/')))
        return folderDestination(text);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return unusable();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file") && url.host().isEmpty())
        return folderDestination(url.toLocalFile());
    if (url.host().isEmpty())
        return unusable();
    if (scheme == QLatin1String("ssh")) {
        if (url.path().size() <= 1 || !url.password().isEmpty())
            return unusable();
        // As typed: git takes the path as it stands, never percent-decoded.
        return Destination{DestinationKind::Ssh, text, std::nullopt};
    }
    if (scheme == QLatin1String("https")) {
        QUrl kept = url;
        std::optional<QString> token;
        if (!url.password().isEmpty()) {
            token = url.password(QUrl::FullyDecoded);
            kept.setPassword({});
        }
        return Destination{DestinationKind::Https, kept.toString(QUrl::FullyEncoded), token};
    }
    return unusable();
}

DestinationKind destinationKind(const QString &url)
{
    if (url.startsWith(QLatin1String("ssh://"), Qt::CaseInsensitive))
        return DestinationKind::Ssh;
    if (url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return DestinationKind::Https;
    return DestinationKind::Folder;
}

}  // namespace vorendel::backup
