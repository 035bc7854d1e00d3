#include "support/SetFixture.h"

#include "diary/EntryFiles.h"

namespace vorendel::tests {
namespace fs = std::filesystem;

SetFixture::SetFixture(const QString &setName)
{
    state.ProgramFolder = m_program.path();
    state.SetName = setName;
    state.SetFolder = m_program.path() / setName.toStdString();
    fs::create_directory(state.SetFolder);
}

fs::path SetFixture::entryFile(QDate date) const
{
    return diary::EntryPath(setFolder(), date);
}

void SetFixture::writeEntry(QDate date, const QByteArray &bytes) const
{
    fs::create_directories(entryFile(date).parent_path());
    writeFileBytes(entryFile(date), bytes);
}

QByteArray SetFixture::entryBytes(QDate date) const
{
    return readFileBytes(entryFile(date));
}

void SetFixture::writeFile(const std::string &name, const QByteArray &bytes) const
{
    writeFileBytes(setFolder() / name, bytes);
}

QByteArray SetFixture::fileBytes(const std::string &name) const
{
    return readFileBytes(setFolder() / name);
}

}  // namespace vorendel::tests
