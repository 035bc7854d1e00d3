/*
 * Reads and writes a set's FTP.cfg, whose six lines are known by position alone, without keys for
 * the text values. Reading fills the caller's record one line at a time and reports the outcome in
 * an FtpSettingsRead, deleting a file that ends too early. Writing joins the same lines in the
 * same order, so storeLine and ftpSettingsText must change together.
 */
#include "FtpSettingsFile.h"

#include "text/TextFile.h"

#include <cerrno>
#include <unistd.h>

namespace vorendel::settings {
namespace fs = std::filesystem;

namespace {

const QString UseFtpOn = QStringLiteral("UseFTP = ON");
const QString UseFtpOff = QStringLiteral("UseFTP = OFF");
const QString AutoUploadOn = QStringLiteral("AutoUpload = ON");
const QString AutoUploadOff = QStringLiteral("AutoUpload = OFF");
constexpr qsizetype LineCount = 6;

// Deletes a damaged FTP.cfg. unlink, not remove: a folder of that name is
// not ours to delete.
Status deleteFile(const fs::path &path)
{
    // A file that is already gone is the wanted outcome, so ENOENT is no failure.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        return Status::success();
    return systemFailure(path, errno);
}

// Stores lines[index] into the record; false when the file ended before it.
bool storeLine(const QStringList &lines, qsizetype index, FtpSettings &settings, FtpSettingsRead &read,
               const std::function<QString()> &storedPassword)
{
    if (index >= lines.size())
        return false;
    const QString &line = lines.at(index);
    switch (index) {
    // Only the exact text turns the flag on; "UseFTP = on" or a trailing blank reads as off.
    case 0: settings.UseFTP = line == UseFtpOn; break;
    case 1: settings.URL = line; break;
    case 2: settings.Directory = line; break;
    case 3: settings.UserName = line; break;
    case 4:
        read.passwordFromFile = !line.isEmpty();
        settings.Password = read.passwordFromFile ? line : storedPassword();
        break;
    default: settings.AutoUpload = line == AutoUploadOn; break;
    }
    return true;
}

}  // namespace

fs::path ftpSettingsPath(const fs::path &setFolder)
{
    return setFolder / FtpSettingsFileName;
}

bool ftpSettingsFileExists(const fs::path &setFolder)
{
    std::error_code error;
    // The error_code form answers false, instead of throwing, for a path that cannot be examined.
    return fs::exists(ftpSettingsPath(setFolder), error);
}

FtpSettingsRead readFtpSettingsFile(const fs::path &setFolder, FtpSettings &settings,
                                    const std::function<QString()> &storedPassword)
{
    FtpSettingsRead read;
    // Read straight away: only "no such file" means there is none. A file
    // that merely cannot be looked at is not missing.
    const Result<QStringList> lines = text::readLines(ftpSettingsPath(setFolder));
    if (!lines && lines.failure().systemError == ENOENT)
        return read;
    read.fileFound = true;
    if (!lines) {
        read.reading = lines;
        return read;
    }
    for (qsizetype index = 0; index < LineCount; ++index) {
        // With four lines, indexes 0 to 3 are stored and index 4 fails: the user name is kept,
        // Password and AutoUpload stay untouched, and the file is deleted. Lines after the sixth
        // are ignored.
        if (!storeLine(lines.value(), index, settings, read, storedPassword)) {
            read.damaged = true;
            read.deletion = deleteFile(ftpSettingsPath(setFolder));
            break;
        }
    }
    return read;
}

QString ftpSettingsText(const FtpSettings &settings, const QString &passwordLine)
{
    const QString &crlf = text::CrLf;
    // The record's own password is not used here; only passwordLine can put one into the file.
    return (settings.UseFTP ? UseFtpOn : UseFtpOff) + crlf + settings.URL + crlf + settings.Directory + crlf +
           settings.UserName + crlf + passwordLine + crlf + (settings.AutoUpload ? AutoUploadOn : AutoUploadOff) +
           crlf;
}

Status writeFtpSettingsFile(const fs::path &setFolder, const FtpSettings &settings, const QString &passwordLine)
{
    return text::writeText(ftpSettingsPath(setFolder), ftpSettingsText(settings, passwordLine));
}

bool shouldSaveFtpSettings(const fs::path &setFolder, const FtpSettings &settings)
{
    // An existing file is rewritten even with the upload off; otherwise its old "UseFTP = ON"
    // would come back at the next opening.
    return settings.UseFTP || ftpSettingsFileExists(setFolder);
}

}  // namespace vorendel::settings
