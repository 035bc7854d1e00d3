/*
 * Writes, reads and removes the one file that holds the shown entry's texts. writeRecoveryCopy
 * joins date, title, title's line end and body, and readRecoveryCopy takes them apart in that
 * order, leaving all after the date line to textsFrom. A change to the layout has to be made on
 * both sides.
 */
#include "diary/RecoveryCopy.h"

#include "text/TextFile.h"

#include <cerrno>
#include <unistd.h>

namespace vorendel::diary {
namespace fs = std::filesystem;

namespace {

const QDate FirstDay(1753, 1, 1);
const QDate LastDay(9999, 12, 31);

// The entry after the date line, as writeRecoveryCopy wrote it: the title up
// to the first line end, then the body to the very end of the file.
Entry textsFrom(QStringView rest)
{
    const qsizetype titleEnd = rest.indexOf(u'\n');
    if (titleEnd < 0)
        return Entry{rest.toString(), QString()};
    // In "題\r\n本文" the line feed is at 2, so the title is the first character and the body starts
    // at 3. A bare line feed is kept in titleEnd, so writing the entry again does not change it.
    const bool crLf = titleEnd > 0 && rest.at(titleEnd - 1) == u'\r';
    Entry texts{rest.first(crLf ? titleEnd - 1 : titleEnd).toString(), rest.sliced(titleEnd + 1).toString()};
    if (!crLf)
        texts.titleEnd = QStringLiteral("\n");
    return texts;
}

}  // namespace

fs::path recoveryCopyPath(const fs::path &setFolder)
{
    return setFolder / RecoveryCopyFileName;
}

Status writeRecoveryCopy(const fs::path &setFolder, const RecoveryCopy &copy)
{
    const QString text = copy.date.toString(Qt::ISODate) + text::CrLf + copy.texts.Title + copy.texts.titleEnd +
                         copy.texts.Body;
    return text::writeText(recoveryCopyPath(setFolder), text);
}

Result<std::optional<RecoveryCopy>> readRecoveryCopy(const fs::path &setFolder)
{
    const fs::path path = recoveryCopyPath(setFolder);
    std::error_code error;
    // symlink_status does not follow a link, so one without a target still goes on to readText
    // instead of passing for no copy.
    if (!fs::exists(fs::symlink_status(path, error)))
        return std::optional<RecoveryCopy>();
    Result<QString> text = text::readText(path);
    if (!text)
        return text.failure();
    const QString &whole = text.value();
    const qsizetype dateEnd = whole.indexOf(text::CrLf);
    // Without a CR LF dateEnd is -1, which first() must not be given; 0 yields an empty view, and
    // the check below turns the file down.
    const QDate date = QDate::fromString(QStringView(whole).first(std::max<qsizetype>(dateEnd, 0)), Qt::ISODate);
    if (dateEnd < 0 || !date.isValid() || date < FirstDay || date > LastDay)
        return fileFailure(Problem::NotARecoveryCopy, path);
    return std::optional<RecoveryCopy>(RecoveryCopy{date, textsFrom(QStringView(whole).sliced(dateEnd + 2))});
}

Status removeRecoveryCopy(const fs::path &setFolder)
{
    const fs::path path = recoveryCopyPath(setFolder);
    // unlink takes away a link itself and leaves its target alone.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return systemFailure(path, errno);
    return Status::success();
}

}  // namespace vorendel::diary
