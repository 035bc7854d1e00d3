#include "TempFolder.h"

#include "text/CodePage.h"

#include <QFile>

#include <stdexcept>

namespace vorendel::tests {

TempFolder::TempFolder()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::TempFolder(const std::filesystem::path &inside)
    : m_dir(QString::fromStdString((inside / "vorendel-XXXXXX").string()))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary folder in " + inside.string());
}

QByteArray readFileBytes(const std::filesystem::path &path)
{
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.string());
    return file.readAll();
}

void writeFileBytes(const std::filesystem::path &path, const QByteArray &bytes)
{
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.string());
}

std::set<std::string> everythingIn(const std::filesystem::path &folder)
{
    std::set<std::string> names;
    for (const auto &item : std::filesystem::recursive_directory_iterator(folder))
        names.insert(std::filesystem::relative(item.path(), folder).string());
    return names;
}

QByteArray cp932(const char *utf8)
{
    return text::encode(QString::fromUtf8(utf8));
}

}  // namespace vorendel::tests
