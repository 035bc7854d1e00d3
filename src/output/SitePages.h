#pragma once

#include "EveryMonth.h"
#include "WeekdayNames.h"
#include "base/Result.h"
#include "settings/FormatSettings.h"
#include "settings/SiteSettings.h"

#include <QByteArray>
#include "MonthPageRenderer.h"

#include <QDate>
#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

namespace vorendel::output {

inline const QString IndexPageName = QStringLiteral("index.html");
inline const QString FeedName = QStringLiteral("atom.xml");
// How many entries the feed carries, the newest.
inline constexpr int FeedEntries = 30;

// One month as the index lists it. The titles are those of its first and
// last day with an entry, expanded as the month page shows them.
struct IndexMonth {
    SetMonth month;
    int entries = 0;
    QString firstTitle;
    QString lastTitle;
};

// The index's placeholders, each "%I" and a capital letter, so none of the
// month page's (%Y, %M, %B, ...) changes meaning; those are left in the index
// as they stand. In every part: %IT the site's title, %IA its author, %IU its
// address. In the loop part also: %IY year, %IM month (no leading zero), %IP
// the month page's name (YYYYMM.html), %IC the number of entries, %IF and %IL
// the first and last titles. One pass over each part: a value inserted is
// never searched again, so a title holding "%IY" shows it as typed.
// nullopt when the index would pass MaxPageLength.
std::optional<QString> expandIndex(const settings::SiteSettings &site, const std::vector<IndexMonth> &months,
                                   bool newestFirst);

// The months of the index, oldest first, read from the set's entries.
Result<std::vector<IndexMonth>> indexMonthsOf(const std::filesystem::path &setFolder,
                                              const std::vector<SetMonth> &months, const WeekdayNames &names);

// One entry as the feed carries it: its day, its title expanded as on the
// page, and its body as the loop's "%S" would show it, its own placeholders
// expanded (with ReturnToBR its line breaks as "<BR>").
struct FeedEntry {
    SetMonth month;
    int Day = 0;
    QString title;
    QString content;
};

// The newest `count` entries of the months (given oldest first), newest first.
Result<std::vector<FeedEntry>> newestEntriesOf(const std::filesystem::path &setFolder,
                                               const std::vector<SetMonth> &months,
                                               const settings::FormatSettings &format, const WeekdayNames &names,
                                               int count);

// The Atom feed (RFC 4287) in UTF-8. Each entry's id and link are its day
// on the month page (<address>YYYYMM.html#d<day>, the anchor of the shipped
// loop part); its `updated` is that day at 00:00 local time with the
// offset, so the feed's bytes change only when an entry does (a file's
// mtime changes with every copy or checkout). The feed's own `updated` is
// its newest entry's. The body is text, or HTML (type="html") with
// ReturnToBR. The feed's title is the site's, or `setName` without one; its
// author the site's author, or that title. site.url must not be empty.
QByteArray feedBytes(const settings::SiteSettings &site, const QString &setName,
                     const std::vector<FeedEntry> &entries, bool html);

// What became of index.html or atom.xml.
enum class SitePageState {
    Written,    // new bytes on disk
    Unchanged,  // the file already held these bytes and was not touched
    NotMade,    // the feed of a set without an address, or without entries
    Failed,
};

struct SitePage {
    QString pageName;
    SitePageState state = SitePageState::NotMade;
    Status outcome;  // the failure when Failed
};

struct SitePages {
    SitePage index;
    SitePage feed;
};

// How the set's pages show the entries' texts, by its サイト設定 (ruby
// notation); the defaults when the set has none or they cannot be read, so a
// page never fails for them.
RenderOptions pageOptionsOf(const std::filesystem::path &setFolder);

// Writes index.html (in CP932, like the month pages) and atom.xml (UTF-8)
// into the set folder, each atomically and only when its bytes differ from
// the file's, so the upload record sees an unchanged file as unchanged. The
// site settings are the set's Site.cfg; a set without one (whose サイト設定
// were never kept) gets neither file.
SitePages writeSitePages(const std::filesystem::path &setFolder, const settings::FormatSettings &format,
                         const WeekdayNames &names);

// The index page through the given site settings, written to pagePath: the
// preview of templates not yet saved.
Status renderIndexPageTo(const std::filesystem::path &setFolder, const settings::FormatSettings &format,
                         const settings::SiteSettings &site, const WeekdayNames &names,
                         const std::filesystem::path &pagePath);

}  // namespace vorendel::output
