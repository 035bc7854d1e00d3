#include "MonthEntries.h"

#include "text/OpenFolder.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace vorendel::output {
namespace fs = std::filesystem;

namespace {

// The day number of an entry file's name: "1.qhs" to "31.qhs", without a
// leading zero; 0 for any other name.
int entryDayOf(std::string_view name)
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

// A file with no title line keeps its own problem; the system's refusal,
// and a FIFO or the like in an entry's place, are named as the page's entry
// that could not be read. `path` makes the entry's path, only for those.
template <typename PathOf>
Result<diary::Entry> pageEntryOf(Result<diary::Entry> entry, const PathOf &path)
{
    if (!entry && entry.problem() == Problem::System)
        return fileFailure(Problem::EntryUnreadable, path(), entry.failure().systemError);
    if (!entry && entry.problem() == Problem::NotARegularFile)
        return fileFailure(Problem::EntryNotARegularFile, path());
    return entry;
}

}  // namespace

// Listed through readdir itself: a month is listed for every page made,
// and the names alone, with the kind the listing gives, tell the days.
Result<MonthEntryFiles> MonthEntryFiles::list(const fs::path &monthFolder)
{
    std::bitset<32> days;
    std::error_code error;
    if (!fs::is_directory(monthFolder, error))
        return MonthEntryFiles(monthFolder, nullptr, days);
    text::OpenFolder folder(::opendir(monthFolder.c_str()));
    if (!folder)
        return fileFailure(Problem::MonthFolderUnreadable, monthFolder, errno);
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(folder.get());
        if (!entry)
            break;
        if (const int day = entryDayOf(entry->d_name); day != 0 && text::isListedAs(folder.get(), *entry, DT_REG))
            days.set(static_cast<size_t>(day));
    }
    if (errno != 0)
        return fileFailure(Problem::MonthFolderUnreadable, monthFolder, errno);
    return MonthEntryFiles(monthFolder, std::move(folder), days);
}

Result<diary::Entry> MonthEntryFiles::read(int day) const
{
    // "1.qhs" to "31.qhs": the entry path rule, spelled out for the open folder.
    char name[8];
    std::snprintf(name, sizeof name, "%d.qhs", day);
    const int folder = m_open ? ::dirfd(m_open.get()) : -1;
    return pageEntryOf(diary::readEntryFileIn(folder, m_folder, name), [&] { return pathOf(day); });
}

fs::path MonthEntryFiles::pathOf(int day) const
{
    return m_folder / (std::to_string(day) + ".qhs");
}

}  // namespace vorendel::output
