#include "SetList.h"

#include "text/TextFile.h"

#include <algorithm>
#include <cerrno>

namespace vorendel::sets {
namespace fs = std::filesystem;

namespace {

bool sortsBefore(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

}  // namespace

SetList::SetList(const QStringList &names)
{
    for (const QString &name : names)
        insert(name);
}

qsizetype SetList::insert(const QString &name)
{
    const auto place = std::upper_bound(m_names.begin(), m_names.end(), name, sortsBefore);
    const qsizetype index = place - m_names.begin();
    m_names.insert(index, name);
    return index;
}

fs::path SetListPath(const fs::path &programFolder)
{
    return programFolder / "SetList.txt";
}

Result<SetList> ReadSetList(const fs::path &programFolder)
{
    // Read straight away: only "no such file" means there is no list. A
    // file that merely cannot be looked at is not missing.
    Result<QStringList> lines = textfile::readLines(SetListPath(programFolder));
    if (!lines && lines.failure().code == ENOENT)
        return SetList();
    if (!lines)
        return lines.failure();
    return SetList(lines.value());
}

Status WriteSetList(const fs::path &programFolder, const SetList &list)
{
    QString text;
    for (const QString &name : list.names())
        text += name + textfile::CrLf;
    return textfile::writeText(SetListPath(programFolder), text);
}

Result<SetList> SetListKeeper::Load()
{
    Result<SetList> read = ReadSetList(m_programFolder);
    m_keepFile = !read;
    return read;
}

Status SetListKeeper::Save(const SetList &list) const
{
    return m_keepFile ? Status::success() : WriteSetList(m_programFolder, list);
}

}  // namespace vorendel::sets
