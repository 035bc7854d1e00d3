#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <optional>

namespace vorendel::settings {

// What the published site holds besides the month pages: its address, title
// and author (for the feed), the ruby choice, and the index page's three
// templates. Kept in the set's Site.cfg, apart from QH.cfg, whose bytes stay
// as they are.
struct SiteSettings {
    QString url;     // "https://example.jp/diary/", ending in "/"; empty: no feed
    QString title;
    QString author;
    bool convertRuby = false;
    QString indexHeader;
    QString indexLoop;
    QString indexFooter;
    bool operator==(const SiteSettings &) const = default;
};

inline constexpr const char *SiteSettingsFileName = "Site.cfg";

// The settings a set without Site.cfg has: no address, title or author,
// ruby off, and the index templates shipped with the program, in the look
// of the month page that QH.default makes.
SiteSettings shippedSiteSettings();

// The bytes of Site.cfg, CP932 with CR LF like QH.cfg. Four lines of
// "Key = value", then each template as a counted section: a line
// "IndexHeader = <bytes>", that many bytes, and a CR LF. A count, unlike an
// end marker, keeps every text byte for byte: a line equal to a marker, a
// lone CR or LF, a template that ends without a line break. A character of
// the address, title or author that CP932 cannot hold is written as a
// numeric character reference and read back as itself; one in a template
// stays a reference, which is what the page shows it as anyway.
QByteArray siteSettingsBytes(const SiteSettings &settings);

// Reads what siteSettingsBytes writes. A line or section that is missing
// keeps its empty value; a count running past the end takes what is there.
SiteSettings parseSiteSettings(QByteArrayView bytes);

// The set's Site.cfg, or shippedSiteSettings() when the set has none. A file
// that exists but cannot be read is a failure, so it is never written over.
Result<SiteSettings> loadSiteSettings(const std::filesystem::path &setFolder);
Status saveSiteSettings(const std::filesystem::path &setFolder, const SiteSettings &settings);

// The address as the feed uses it: an absolute http or https URL with a
// host, "/" added when it does not end in one; nullopt for anything else.
// An empty text stays empty (no feed).
std::optional<QString> siteUrlFrom(const QString &typed);

}  // namespace vorendel::settings
