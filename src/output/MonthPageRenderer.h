#pragma once

#include "WeekdayNames.h"
#include "settings/FormatSettings.h"
#include "base/Result.h"

#include <QString>

#include <filesystem>

namespace vorendel::output {

// The names a month page carries: its own and its neighbours', padded to
// six digits and never shortened (the page after 999912 is 1000001.html).
struct MonthPageNames {
    QString MonthKey;
    QString pageName;
    QString previousPageName;
    QString nextPageName;
};

MonthPageNames monthPageNamesFor(int year, int month);

// The most characters a month page may hold: 64 Mi. Each takes at least one
// byte in the page file, so a page refused by it would have been over 64 MB
// on disk. No diary's month comes near it; it stops an entry or a template
// that repeats "%T" or "%S" (each receiving a whole title or body) from
// growing the page until memory runs out.
inline constexpr qsizetype MaxPageLength = qsizetype(64) * 1024 * 1024;

// How a page shows the entries' texts, beyond the templates. The defaults
// give the page as it has always been.
struct RenderOptions {
    // Ruby notation in titles and bodies becomes <ruby> markup (rubyToHtml).
    bool convertRuby = false;
};

// Writes SetFolder/MonthKey.html from the templates and the month's entry
// files (days 1 to 31, or 31 to 1 with Reverse) and gives the page name.
// The page is built whole and then written atomically, so a failure (an
// entry that cannot be read, a zero-byte entry file, a page that cannot be
// written, a page that would grow past MaxPageLength, memory running out)
// leaves any earlier page of the month as it was. The failure names the
// file: MonthFolderUnreadable, EntryUnreadable (the system's errno),
// EntryNotARegularFile (a FIFO, a socket or a device in an entry's place),
// NoTitleLine and EntryTooLarge with the entry file, HeaderTooLarge,
// FooterTooLarge, OutOfMemory with the page, the system's own with the
// page that could not be written; MonthNotInCalendar for no month of the
// calendar. Sizes are
// worked out before the text is built, so a page too large is refused
// before its memory is taken; an allocation that fails all the same is a
// failure too, never an exception out of here. The month folder is never
// created.
Result<QString> RenderMonthPage(const std::filesystem::path &setFolder, const settings::FormatSettings &settings,
                                int year, int month, const WeekdayNames &names, const RenderOptions &options = {});

// The same page written to pagePath instead, the entries still read from
// setFolder: a preview of templates not yet saved lands outside the set and
// leaves its pages as they are. Gives the page name the set would use.
Result<QString> renderMonthPageTo(const std::filesystem::path &setFolder, const settings::FormatSettings &settings,
                                  int year, int month, const WeekdayNames &names, const std::filesystem::path &pagePath,
                                  const RenderOptions &options = {});

}  // namespace vorendel::output
