#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace vorendel::diary {

// The days of one month that have an entry file, in ascending order, found
// with a single listing of the month folder (the calendar marks them, so
// this must stay cheap). A missing or unreadable month folder has none.
std::vector<int> entryDaysInMonth(const std::filesystem::path &setFolder, int year, int month);

// The day that an entry file of that name holds ("5.qhs" is the 5th; "05.qhs",
// "5.QHS" or "32.qhs" name no entry), or nothing.
std::optional<int> entryDayOfFileName(std::string_view name, int daysInMonth);

}  // namespace vorendel::diary
