#pragma once

#include "base/Result.h"

#include <QStringList>

#include <filesystem>

namespace vorendel::sets {

// The names of the sets, always in sorted order: case-insensitive first,
// then exact, so "abc" and "ABC" stand side by side in a fixed order.
class SetList {
public:
    SetList() = default;
    explicit SetList(const QStringList &names);

    const QStringList &names() const { return m_names; }
    qsizetype size() const { return m_names.size(); }
    const QString &at(qsizetype index) const { return m_names.at(index); }

    // Exact comparison: same characters, same case.
    bool contains(const QString &name) const { return m_names.contains(name); }

    // Inserts at the sorted place and returns that index.
    qsizetype insert(const QString &name);
    void removeAt(qsizetype index) { m_names.removeAt(index); }

private:
    QStringList m_names;
};

std::filesystem::path setListPath(const std::filesystem::path &programFolder);

// SetList.txt: one name per line. A missing file is an empty list; an empty
// line is an empty entry. Any other failure (no permission to read, a folder
// of that name, a loop of links) names the file and the system's reason.
Result<SetList> readSetList(const std::filesystem::path &programFolder);

// Every name followed by CR LF; an empty list is an empty file.
Status writeSetList(const std::filesystem::path &programFolder, const SetList &list);

// SetList.txt over one showing of the set list window: read as the window
// opens, written back whole as it closes. A file that is there but cannot
// be read is left exactly as it is: the list then starts empty, and writing
// that back would lose every name the file holds.
class SetListKeeper {
public:
    explicit SetListKeeper(std::filesystem::path programFolder) : m_programFolder(std::move(programFolder)) {}

    // As readSetList; after a failure the file is kept (keepsFile).
    Result<SetList> load();
    // Writes the list whole, unless the file is kept: then it writes nothing
    // and succeeds.
    Status save(const SetList &list) const;
    bool keepsFile() const { return m_keepFile; }

private:
    std::filesystem::path m_programFolder;
    bool m_keepFile = false;
};

}  // namespace vorendel::sets
