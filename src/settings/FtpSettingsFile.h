#pragma once

#include "settings/FtpSettings.h"
#include "base/Result.h"

#include <QString>

#include <filesystem>
#include <functional>

namespace vorendel::settings {

inline constexpr const char *FtpSettingsFileName = "FTP.cfg";

std::filesystem::path ftpSettingsPath(const std::filesystem::path &setFolder);
bool ftpSettingsFileExists(const std::filesystem::path &setFolder);

// How the reading of FTP.cfg went.
struct FtpSettingsRead {
    bool fileFound = false;
    // Line 5 held text: a password from elsewhere, now in the record, which
    // belongs in the credential store from the next closing on.
    bool passwordFromFile = false;
    // The file is there but could not be read (no permission, a folder of
    // that name, a loop of links): the failure, with the file and the
    // reason. The record keeps its defaults, and the file is left exactly
    // as it is: deleting it, or writing the defaults over it, would lose
    // the person's settings.
    Status reading = Status::success();
    // The file was read but ended before its sixth line. It has been deleted
    // (Deletion tells whether that worked); the fields read before the end
    // keep their values, the rest their defaults.
    bool damaged = false;
    Status deletion = Status::success();
};

// Reads the set's FTP.cfg into the record, field by field as the lines come.
// An empty line 5 takes the password from storedPassword, asked only then.
// A missing file leaves the record as it is.
FtpSettingsRead readFtpSettingsFile(const std::filesystem::path &setFolder, FtpSettings &settings,
                                    const std::function<QString()> &storedPassword);

// The six lines of FTP.cfg, each ended by CR LF. The password never goes
// in: line 5 is empty unless the caller passes a password line to keep.
QString ftpSettingsText(const FtpSettings &settings, const QString &passwordLine = {});

// Writes FTP.cfg whole (the password stays out, see ftpSettingsText).
// Whether to write at all is the caller's choice: shouldSaveFtpSettings.
Status writeFtpSettingsFile(const std::filesystem::path &setFolder, const FtpSettings &settings,
                            const QString &passwordLine = {});

// A set that never turned the upload on gets no FTP.cfg.
bool shouldSaveFtpSettings(const std::filesystem::path &setFolder, const FtpSettings &settings);

}  // namespace vorendel::settings
