#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <filesystem>
#include <set>
#include <string>

namespace vorendel::tests {

// A fresh folder for one test, removed afterwards.
class TempFolder {
public:
    TempFolder();
    // A fresh folder inside the one given (a memory file system, say).
    explicit TempFolder(const std::filesystem::path &inside);
    std::filesystem::path path() const { return m_dir.path().toStdString(); }
    std::filesystem::path operator/(const std::string &name) const { return path() / name; }

private:
    QTemporaryDir m_dir;
};

QByteArray readFileBytes(const std::filesystem::path &path);
void writeFileBytes(const std::filesystem::path &path, const QByteArray &bytes);

// Every file and folder under the folder, as paths relative to it.
std::set<std::string> everythingIn(const std::filesystem::path &folder);

// Text written in UTF-8 in the test source, as CP932 bytes.
QByteArray cp932(const char *utf8);

}  // namespace vorendel::tests
