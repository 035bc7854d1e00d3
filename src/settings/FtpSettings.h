#pragma once

#include <QString>

namespace vorendel::settings {

// The set's upload settings, as kept in FTP.cfg (the password in the
// desktop's credential store).
struct FtpSettings {
    bool UseFTP = false;
    QString URL;
    QString Directory;
    QString UserName;
    QString Password;
    bool AutoUpload = false;
    bool operator==(const FtpSettings &) const = default;
};

}  // namespace vorendel::settings
