#pragma once

#include "base/Result.h"
#include "diary/EntryFiles.h"

#include <bitset>
#include <filesystem>

namespace vorendel::output {

// The days whose entry file exists in a month folder (a regular file named
// "1.qhs" to "31.qhs"; a folder of that name is no entry). One listing of the
// folder instead of 31 look-ups, the same answer as asking for each day; no
// folder means no entries. MonthFolderUnreadable when it cannot be listed.
Result<std::bitset<32>> daysWithEntries(const std::filesystem::path &monthFolder);

// An entry file as the pages read it, its failure named as the page's:
// EntryUnreadable with errno, EntryNotARegularFile, NoTitleLine.
Result<diary::Entry> readPageEntry(const std::filesystem::path &entryPath);

}  // namespace vorendel::output
