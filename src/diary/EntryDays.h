#pragma once

#include <filesystem>
#include <vector>

namespace vorendel::diary {

// The days of one month that have an entry file, in ascending order, found
// with a single listing of the month folder (the calendar marks them, so
// this must stay cheap). A missing or unreadable month folder has none.
std::vector<int> DaysWithEntries(const std::filesystem::path &setFolder, int year, int month);

}  // namespace vorendel::diary
