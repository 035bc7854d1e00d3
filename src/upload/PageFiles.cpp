/*
 * Lists a folder's HTML files through QDir, whose name filters ignore case unless
 * QDir::CaseSensitive is given.
 */
#include "upload/PageFiles.h"

#include <QDir>

namespace vorendel::upload {

QStringList htmlFilesIn(const std::filesystem::path &folder)
{
    const QDir dir(QString::fromStdString(folder.string()));
    return dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

}  // namespace vorendel::upload
