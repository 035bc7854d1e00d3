#pragma once

#include "base/Result.h"
#include "diary/EntryFiles.h"
#include "text/OpenFolder.h"

#include <bitset>
#include <filesystem>

namespace vorendel::output {

// A month folder's entries as the pages read them: listed once, then each
// read from the folder still open, so that reading a day looks up its own
// name only and makes no path unless it fails.
class MonthEntryFiles {
public:
    // The days whose entry file exists (a regular file named "1.qhs" to
    // "31.qhs"; a folder of that name is no entry): one listing of the
    // folder instead of 31 look-ups, the same answer as asking for each day.
    // No folder means no entries; MonthFolderUnreadable when it cannot be
    // listed.
    static Result<MonthEntryFiles> list(const std::filesystem::path &monthFolder);

    const std::bitset<32> &days() const { return m_days; }
    // That day's entry, its failure named as the page's: EntryUnreadable
    // with errno, EntryNotARegularFile, NoTitleLine.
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

}  // namespace vorendel::output
