#pragma once

#include "support/TempFolder.h"
#include "workspace/ProgramState.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <filesystem>
#include <string>

namespace vorendel::tests {

// A program folder of the test's own holding one set, with its folder made,
// and the run state of the program with that set opened as start-up leaves
// it (the set's lock aside): the folders and the set's name, empty settings.
// A test gives the settings it needs in `state` before it opens windows
// over it, and writes the set's files byte for byte.
class SetFixture {
public:
    explicit SetFixture(const QString &setName = QString::fromUtf8("日記帳"));

    std::filesystem::path programFolder() const { return m_program.path(); }
    const std::filesystem::path &setFolder() const { return state.SetFolder; }
    // A file or folder inside the set folder.
    std::filesystem::path operator/(const std::string &name) const { return setFolder() / name; }

    std::filesystem::path entryFile(QDate date) const;
    // The entry file of the day exactly as given, its month folder made.
    void writeEntry(QDate date, const QByteArray &bytes) const;
    QByteArray entryBytes(QDate date) const;
    // A file directly in the set folder (QH.cfg, FTP.cfg, a page) exactly as given.
    void writeFile(const std::string &name, const QByteArray &bytes) const;
    QByteArray fileBytes(const std::string &name) const;

private:
    TempFolder m_program;

public:
    workspace::ProgramState state;
};

}  // namespace vorendel::tests
