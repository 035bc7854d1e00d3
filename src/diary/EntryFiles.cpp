#include "EntryFiles.h"

#include "text/TextFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vorendel::diary {
namespace fs = std::filesystem;

namespace {

QString describe(const fs::path &path, int errorNumber)
{
    return PathReason(path, textfile::systemReason(errorNumber));
}

bool hasLoneLineFeed(QStringView text)
{
    for (qsizetype lf = text.indexOf(u'\n'); lf >= 0; lf = text.indexOf(u'\n', lf + 1))
        if (lf == 0 || text.at(lf - 1) != u'\r')
            return true;
    return false;
}

// The lines after the title, joined by CR LF with none after the last. Text
// whose lines all end in CR LF is that already, less its final line end.
QString bodyFromLines(QStringView lines)
{
    if (hasLoneLineFeed(lines))
        return textfile::splitLines(lines.toString()).join(textfile::CrLf);
    if (lines.endsWith(u"\r\n"))
        lines.chop(2);
    return lines.toString();
}

Entry entryFromText(const QString &text)
{
    const qsizetype firstEnd = text.indexOf(u'\n');
    if (firstEnd < 0)
        return Entry{text, QString()};
    const qsizetype titleLength = firstEnd > 0 && text.at(firstEnd - 1) == u'\r' ? firstEnd - 1 : firstEnd;
    return Entry{text.left(titleLength), bodyFromLines(QStringView(text).mid(firstEnd + 1))};
}

}  // namespace

QString MonthKey(int year, int month)
{
    const qint64 key = static_cast<qint64>(year) * 100 + month;
    const QString digits = QString::number(key < 0 ? -key : key).rightJustified(6, QLatin1Char('0'));
    return key < 0 ? QLatin1Char('-') + digits : digits;
}

fs::path MonthFolder(const fs::path &setFolder, QDate date)
{
    return setFolder / MonthKey(date.year(), date.month()).toStdString();
}

fs::path EntryPath(const fs::path &setFolder, QDate date)
{
    return MonthFolder(setFolder, date) / (std::to_string(date.day()) + ".qhs");
}

bool EntryExists(const fs::path &setFolder, QDate date)
{
    std::error_code error;
    return fs::is_regular_file(EntryPath(setFolder, date), error);
}

Result<Entry> ReadEntryFile(const fs::path &path)
{
    Result<QString> text = textfile::readText(path);
    if (!text)
        return text.failure();
    if (text.value().isEmpty())
        return Status::failure(PathReason(path, NoTitleLineReason), NoTitleLineCode);
    return entryFromText(text.value());
}

Result<Entry> LoadEntry(const fs::path &setFolder, QDate date)
{
    const fs::path path = EntryPath(setFolder, date);
    std::error_code error;
    if (fs::is_regular_file(path, error) && fs::file_size(path, error) == 0 && !error)
        return Entry{};
    return ReadEntryFile(path);
}

Status EnsureMonthFolder(const fs::path &setFolder, QDate date)
{
    const fs::path folder = MonthFolder(setFolder, date);
    std::error_code error;
    if (fs::is_directory(folder, error))
        return Status::success();
    if (::mkdir(folder.c_str(), 0777) != 0)
        return Status::failure(describe(folder, errno));
    return Status::success();
}

Status SaveEntry(const fs::path &setFolder, QDate date, const Entry &entry)
{
    if (Status folder = EnsureMonthFolder(setFolder, date); !folder)
        return folder;
    return textfile::writeText(EntryPath(setFolder, date), entry.Title + textfile::CrLf + entry.Body);
}

Status DeleteEntry(const fs::path &setFolder, QDate date)
{
    const fs::path path = EntryPath(setFolder, date);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return Status::failure(describe(path, errno));
    if (S_ISDIR(info.st_mode))
        return Status::failure(describe(path, EISDIR));
    if ((info.st_mode & S_IWUSR) == 0)
        return Status::failure(describe(path, EACCES));
    if (::unlink(path.c_str()) != 0)
        return Status::failure(describe(path, errno));
    return Status::success();
}

}  // namespace vorendel::diary
