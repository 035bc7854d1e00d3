#include "settings/UrlCredentials.h"

#include <QUrl>

namespace vorendel::settings {
namespace {

struct UserPart {
    qsizetype start = -1;  // first character of the user part
    qsizetype at = -1;     // its closing "@"
};

// The user part is what comes before the last "@" of the authority, which
// ends at the first "/", "?" or "#" after the scheme.
UserPart findUserPart(const QString &typed)
{
    const qsizetype schemeEnd = typed.indexOf(QLatin1String("://"));
    const qsizetype start = schemeEnd < 0 ? 0 : schemeEnd + 3;
    qsizetype end = typed.size();
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype found = typed.indexOf(stop, start);
        if (found >= 0 && found < end)
            end = found;
    }
    const qsizetype at = typed.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at < start)
        return {};
    return {start, at};
}

QString decoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

}  // namespace

SplitUrl splitCredentialsFromUrl(const QString &typed)
{
    const UserPart part = findUserPart(typed);
    if (part.at < 0)
        return {typed, std::nullopt, std::nullopt};
    const QString userInfo = typed.mid(part.start, part.at - part.start);
    SplitUrl split{typed.left(part.start) + typed.mid(part.at + 1), std::nullopt, std::nullopt};
    const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
    split.user = decoded(colon < 0 ? userInfo : userInfo.left(colon));
    if (colon >= 0)
        split.password = decoded(userInfo.mid(colon + 1));
    return split;
}

bool takeCredentialsOutOfUrl(FtpSettings &settings)
{
    const SplitUrl split = splitCredentialsFromUrl(settings.URL);
    if (!split.user)
        return false;
    settings.URL = split.url;
    if (settings.UserName.isEmpty())
        settings.UserName = *split.user;
    if (split.password)
        settings.Password = *split.password;
    return split.password.has_value();
}

bool isPlainFtpUrl(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return false;
    const qsizetype schemeEnd = trimmed.indexOf(QLatin1String("://"));
    return schemeEnd < 0 || trimmed.left(schemeEnd).compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0;
}

QString urlWithPasswordMasked(const QString &typed)
{
    const UserPart part = findUserPart(typed);
    if (part.at < 0)
        return typed;
    const qsizetype colon = typed.indexOf(QLatin1Char(':'), part.start);
    if (colon < 0 || colon > part.at)
        return typed;
    return typed.left(colon + 1) + QStringLiteral("***") + typed.mid(part.at);
}

}  // namespace vorendel::settings
