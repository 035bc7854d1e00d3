#include "EntryFiles.h"

#include "text/CodePage.h"
#include "text/PrivateFolder.h"
#include "text/TextFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vorendel::diary {
namespace fs = std::filesystem;

// The title is the first line; the body the rest of the file, where one
// line end at the very end (CR LF or a lone LF) ends the last line and is
// not part of the body. Both are cut from the bytes and decoded on their
// own, which gives the texts cut from the decoded file (see
// text::decode) without copying them out of it.
EntryFileParts entryFileParts(QByteArrayView bytes)
{
    const qsizetype firstEnd = bytes.indexOf('\n');
    if (firstEnd < 0)
        return {bytes, QByteArrayView()};
    const bool crLf = firstEnd > 0 && bytes.at(firstEnd - 1) == '\r';
    QByteArrayView rest = bytes.sliced(firstEnd + 1);
    if (rest.endsWith("\r\n"))
        rest.chop(2);
    else if (rest.endsWith('\n'))
        rest.chop(1);
    return {bytes.first(crLf ? firstEnd - 1 : firstEnd), rest, !crLf};
}

Entry entryFromFileBytes(QByteArrayView bytes)
{
    const EntryFileParts parts = entryFileParts(bytes);
    Entry entry{text::decode(parts.title), text::decode(parts.body)};
    if (parts.titleEndsInLoneLf)
        entry.titleEnd = QStringLiteral("\n");
    return entry;
}

QString MonthKey(int year, int month)
{
    const qint64 key = static_cast<qint64>(year) * 100 + month;
    const QString digits = QString::number(key < 0 ? -key : key).rightJustified(6, QLatin1Char('0'));
    return key < 0 ? QLatin1Char('-') + digits : digits;
}

namespace {

// The set folder's path with a separator after it, as `/` would join a
// name to it: none after an empty path or one that ends in a separator.
std::string folderPrefix(const fs::path &setFolder)
{
    std::string prefix = setFolder.native();
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    return prefix;
}

// MonthKey's digits, without going through a QString: the paths are made
// for every day the calendar and the same-day list look at.
void appendMonthKey(std::string &to, int year, int month)
{
    const long long key = static_cast<long long>(year) * 100 + month;
    const std::string digits = std::to_string(key < 0 ? -key : key);
    if (key < 0)
        to += '-';
    if (digits.size() < 6)
        to.append(6 - digits.size(), '0');
    to += digits;
}

}  // namespace

fs::path monthFolderPath(const fs::path &setFolder, QDate date)
{
    std::string path = folderPrefix(setFolder);
    appendMonthKey(path, date.year(), date.month());
    return fs::path(std::move(path));
}

fs::path EntryPath(const fs::path &setFolder, QDate date)
{
    std::string path = folderPrefix(setFolder);
    appendMonthKey(path, date.year(), date.month());
    path += '/';
    path += std::to_string(date.day());
    path += ".qhs";
    return fs::path(std::move(path));
}

bool EntryExists(const fs::path &setFolder, QDate date)
{
    std::error_code error;
    return fs::is_regular_file(EntryPath(setFolder, date), error);
}

namespace {

// The entry of the bytes read; `path` makes the path a failure names.
template <typename PathOf>
Result<Entry> entryFromRead(const Result<QByteArray> &bytes, const PathOf &path)
{
    if (!bytes)
        return bytes.failure();
    if (bytes.value().isEmpty())
        return fileFailure(Problem::NoTitleLine, path());
    return entryFromFileBytes(bytes.value());
}

}  // namespace

Result<Entry> readEntryFile(const fs::path &path)
{
    return entryFromRead(text::readBytes(path), [&path] { return path; });
}

Result<Entry> readEntryFileIn(int monthFolder, const fs::path &monthFolderPath, const char *name)
{
    return entryFromRead(text::readBytesIn(monthFolder, monthFolderPath, name), [&] { return monthFolderPath / name; });
}

Result<Entry> LoadEntry(const fs::path &setFolder, QDate date)
{
    const fs::path path = EntryPath(setFolder, date);
    std::error_code error;
    if (fs::is_regular_file(path, error) && fs::file_size(path, error) == 0 && !error)
        return Entry{};
    return readEntryFile(path);
}

Status EnsureMonthFolder(const fs::path &setFolder, QDate date)
{
    const fs::path folder = monthFolderPath(setFolder, date);
    std::error_code error;
    if (fs::is_directory(folder, error))
        return Status::success();
    return text::makePrivateFolder(folder);
}

Status SaveEntry(const fs::path &setFolder, QDate date, const Entry &entry)
{
    if (Status folder = EnsureMonthFolder(setFolder, date); !folder)
        return folder;
    return text::writeText(EntryPath(setFolder, date), entry.Title + entry.titleEnd + entry.Body);
}

Status DeleteEntry(const fs::path &setFolder, QDate date)
{
    const fs::path path = EntryPath(setFolder, date);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return systemFailure(path, errno);
    if (S_ISDIR(info.st_mode))
        return systemFailure(path, EISDIR);
    if ((info.st_mode & S_IWUSR) == 0)
        return systemFailure(path, EACCES);
    if (::unlink(path.c_str()) != 0)
        return systemFailure(path, errno);
    return Status::success();
}

}  // namespace vorendel::diary
