#pragma once

#include "settings/FtpSettings.h"

#include <QString>

#include <optional>

namespace vorendel::settings {

// A server URL with the user part ("user:password@") taken out of it.
struct SplitUrl {
    QString url;  // the text as typed, without the user part and its "@"
    std::optional<QString> user;      // percent-decoded; absent when none was typed
    std::optional<QString> password;  // percent-decoded; absent without a ":" in the user part
};

// Splits "scheme://user:password@host:port/path" or a bare
// "user:password@host". Everything else of the text stays as typed; a text
// without a user part comes back unchanged.
SplitUrl splitCredentialsFromUrl(const QString &typed);

// Moves credentials typed into the record's URL where they belong, so that
// no password is kept in FTP.cfg or shown with the address: the password
// into Password, the user into UserName when that is empty (a user name
// already set is kept), and the URL without them. Whether a password was
// taken out.
bool takeCredentialsOutOfUrl(FtpSettings &settings);

// Whether the typed URL names plain FTP ("ftp://" or a host without a
// scheme), where the password crosses the network unencrypted.
bool isPlainFtpUrl(const QString &typed);

// The text with the password of its user part, if any, replaced by "***",
// for any message that names the address.
QString urlWithPasswordMasked(const QString &typed);

}  // namespace vorendel::settings
