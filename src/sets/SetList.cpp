#include "SetList.h"

#include "text/CodePage.h"
#include "text/TextFile.h"

#include <algorithm>
#include <cerrno>

namespace vorendel::sets {
namespace fs = std::filesystem;

namespace {

// Where a and b first differ, or the end of the shorter one; never right
// after a high surrogate, so a character made of two units is compared whole.
qsizetype sharedStart(QStringView a, QStringView b)
{
    const qsizetype shorter = std::min(a.size(), b.size());
    qsizetype at = std::mismatch(a.begin(), a.begin() + shorter, b.begin()).first - a.begin();
    if (at > 0 && a.at(at - 1).isHighSurrogate())
        --at;
    return at;
}

bool sortsBefore(const QString &a, const QString &b)
{
    // The names of a list share long starts ("日記セット 0001", ...): the
    // characters up to the first difference fold alike, so only the rest
    // is compared, folded and then as it is.
    const qsizetype shared = sharedStart(a, b);
    const QStringView restOfA = QStringView(a).sliced(shared);
    const QStringView restOfB = QStringView(b).sliced(shared);
    const int folded = restOfA.compare(restOfB, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : restOfA.compare(restOfB, Qt::CaseSensitive) < 0;
}

}  // namespace

SetList::SetList(const QStringList &names)
{
    // SetList.txt as the program writes it is in order already: then the
    // names are taken as they are, which is what inserting them one by one
    // gives, at one comparison a name instead of a search.
    const auto outOfOrder = std::adjacent_find(names.begin(), names.end(),
                                               [](const QString &a, const QString &b) { return sortsBefore(b, a); });
    if (outOfOrder == names.end()) {
        m_names = names;
        return;
    }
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

fs::path setListPath(const fs::path &programFolder)
{
    return programFolder / "SetList.txt";
}

Result<SetList> readSetList(const fs::path &programFolder)
{
    // Read straight away: only "no such file" means there is no list. A
    // file that merely cannot be looked at is not missing.
    Result<QStringList> lines = text::readLines(setListPath(programFolder));
    if (!lines && lines.failure().systemError == ENOENT)
        return SetList();
    if (!lines)
        return lines.failure();
    return SetList(lines.value());
}

Status writeSetList(const fs::path &programFolder, const SetList &list)
{
    QString text;
    for (const QString &name : list.names())
        text += name + text::CrLf;
    const fs::path path = setListPath(programFolder);
    const QByteArray bytes = text::encode(text);
    // A file that holds these bytes already is left as it is: closing the
    // set list after only choosing a set costs no write and no fsync.
    if (const Result<QByteArray> held = text::readBytes(path); held && held.value() == bytes)
        return Status::success();
    return text::writeBytes(path, bytes);
}

Result<SetList> SetListKeeper::load()
{
    Result<SetList> read = readSetList(m_programFolder);
    m_keepFile = !read;
    return read;
}

Status SetListKeeper::save(const SetList &list) const
{
    return m_keepFile ? Status::success() : writeSetList(m_programFolder, list);
}

}  // namespace vorendel::sets
