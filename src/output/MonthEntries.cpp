#include "MonthEntries.h"

#include <string>

namespace vorendel::output {
namespace fs = std::filesystem;

namespace {

// The day number of an entry file's name: "1.qhs" to "31.qhs", without a
// leading zero; 0 for any other name.
int entryDayOf(const std::string &name)
{
    if (name.size() < 5 || name.size() > 6 || !name.ends_with(".qhs") || name.front() == '0')
        return 0;
    const size_t digits = name.size() - 4;
    int day = 0;
    for (size_t i = 0; i < digits; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        day = day * 10 + (name[i] - '0');
    }
    return day <= 31 ? day : 0;
}

}  // namespace

Result<std::bitset<32>> daysWithEntries(const fs::path &monthFolder)
{
    std::bitset<32> days;
    std::error_code error;
    if (!fs::is_directory(monthFolder, error))
        return days;
    for (fs::directory_iterator it(monthFolder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (const int day = entryDayOf(it->path().filename().string()); day != 0 && it->is_regular_file(kindError))
            days.set(static_cast<size_t>(day));
    }
    if (error)
        return fileFailure(Problem::MonthFolderUnreadable, monthFolder, error.value());
    return days;
}

Result<diary::Entry> readPageEntry(const fs::path &entryPath)
{
    Result<diary::Entry> entry = diary::readEntryFile(entryPath);
    // A file with no title line keeps its own problem; the system's
    // refusal, and a FIFO or the like in an entry's place, are named as
    // the page's entry that could not be read.
    if (!entry && entry.problem() == Problem::System)
        return fileFailure(Problem::EntryUnreadable, entryPath, entry.failure().systemError);
    if (!entry && entry.problem() == Problem::NotARegularFile)
        return fileFailure(Problem::EntryNotARegularFile, entryPath);
    return entry;
}

}  // namespace vorendel::output
