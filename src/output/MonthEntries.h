#pragma once

#include "base/Result.h"
#include "diary/EntryFiles.h"
#include "text/OpenFolder.h"

#include <bitset>
#include <filesystem>

namespace vorendel::output {

// The days whose entry file exists in a month folder (a regular file named
// "1.qhs" to "31.qhs"; a folder of that name is no entry). One listing of the
// folder instead of 31 look-ups, the same answer as asking for each day; no
// folder means no entries. MonthFolderUnreadable when it cannot be listed.
Result<std::bitset<32>> daysWithEntries(const std::filesystem::path &monthFolder);

// A month folder's entries for a page: listed once as daysWithEntries lists
// them, then each read from the folder still open, so that reading a day
// looks up its own name only and makes no path unless it fails.
class MonthEntryFiles {
public:
    static Result<MonthEntryFiles> list(const std::filesystem::path &monthFolder);

    const std::bitset<32> &days() const { return m_days; }
    // That day's entry, read and named as readPageEntry reads it.
    Result<diary::Entry> read(int day) const;
    std::filesystem::path pathOf(int day) const;

private:
    MonthEntryFiles(std::filesystem::path folder, text::OpenFolder open, std::bitset<32> days)
        : m_folder(std::move(folder)), m_open(std::move(open)), m_days(days)
    {
    }

    std::filesystem::path m_folder;
    text::OpenFolder m_open;  // none when there is no folder, and so no entry
    std::bitset<32> m_days;
};

// An entry file as the pages read it, its failure named as the page's:
// EntryUnreadable with errno, EntryNotARegularFile, NoTitleLine.
Result<diary::Entry> readPageEntry(const std::filesystem::path &entryPath);

}  // namespace vorendel::output
