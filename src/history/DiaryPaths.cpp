/*
 * Decides by name alone which files of a set folder belong to its history, and gathers those that
 * are there. The small name tests build on one another: a path is split into folder and name, and
 * these go either to the list of top files or to the month, entry and picture rules. The directory
 * walk uses the same tests, and the ignore text spells out the kept names again as git patterns,
 * so a change to one needs the other changed too.
 */
#include "history/DiaryPaths.h"

#include <algorithm>

namespace vorendel::history {
namespace fs = std::filesystem;

namespace {

// Empty text is refused, so callers may read front() once this has returned true.
bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

const std::vector<std::string> &keptTopFiles()
{
    // Built on the first call and handed out by reference, so the begin() and end() of separate
    // calls belong to the same vector.
    static const std::vector<std::string> files{"QH.cfg", "FTP.cfg", "Site.cfg", std::string(GitAttributesFileName),
                                                std::string(GitIgnoreFileName), std::string(PinsFileName)};
    return files;
}

bool isMonthFolderName(std::string_view name)
{
    return name.size() == 6 && allDigits(name);
}

bool isEntryFileName(std::string_view name)
{
    constexpr std::string_view suffix = ".qhs";
    if (name.size() <= suffix.size() || !name.ends_with(suffix))
        return false;
    const std::string_view day = name.substr(0, name.size() - suffix.size());
    if (day.size() > 2 || !allDigits(day) || day.front() == '0')
        return false;
    // At most two digits are left here, so stoi can neither throw nor overflow: "31.qhs" passes,
    // "32.qhs" gives 32 and fails, and "03.qhs" was already turned away for its zero.
    const int number = std::stoi(std::string(day));
    return number >= 1 && number <= 31;
}

bool isPictureFileName(std::string_view name)
{
    // "<day>-<n>.<ext>" as a picture is copied into the set; the page's
    // copies ("3-1.page.jpg") can always be made again and stay out.
    const size_t dash = name.find('-');
    // The first dot counts, so "3-1.page.jpg" has the ending "page.jpg", which is not in the list
    // below.
    const size_t dot = name.find('.');
    if (dash == std::string_view::npos || dot == std::string_view::npos || dash > dot)
        return false;
    const std::string_view day = name.substr(0, dash);
    const std::string_view number = name.substr(dash + 1, dot - dash - 1);
    const std::string_view ending = name.substr(dot + 1);
    // The picture number may have any length, as it is never converted.
    if (day.size() > 2 || !allDigits(day) || day.front() == '0' || !allDigits(number) || number.front() == '0')
        return false;
    const int dayNumber = std::stoi(std::string(day));
    static constexpr std::string_view endings[] = {"png", "jpg", "jpeg", "gif", "webp"};
    return dayNumber >= 1 && dayNumber <= 31 && std::find(std::begin(endings), std::end(endings), ending) != std::end(endings);
}

bool isDiaryFile(std::string_view folder, std::string_view name)
{
    if (folder.empty())
        return std::find(keptTopFiles().begin(), keptTopFiles().end(), name) != keptTopFiles().end();
    return isMonthFolderName(folder) && (isEntryFileName(name) || isPictureFileName(name));
}

bool isDiaryPath(const fs::path &relative)
{
    // The parts are counted as written: "202401/3.qhs" gives two, while an empty path gives none
    // and is refused.
    std::vector<std::string> parts;
    for (const fs::path &part : relative)
        parts.push_back(part.string());
    if (parts.size() == 1)
        return isDiaryFile({}, parts[0]);
    return parts.size() == 2 && isDiaryFile(parts[0], parts[1]);
}

std::vector<fs::path> diaryPathsIn(const fs::path &setFolder)
{
    std::vector<fs::path> paths;
    std::error_code error;
    for (const std::string &name : keptTopFiles())
        if (fs::is_regular_file(setFolder / name, error))
            paths.emplace_back(name);
    for (const fs::directory_entry &month : fs::directory_iterator(setFolder, error)) {
        const std::string monthName = month.path().filename().string();
        if (!isMonthFolderName(monthName) || !month.is_directory(error))
            continue;
        for (const fs::directory_entry &entry : fs::directory_iterator(month.path(), error)) {
            const std::string entryName = entry.path().filename().string();
            if ((isEntryFileName(entryName) || isPictureFileName(entryName)) && entry.is_regular_file(error))
                paths.push_back(fs::path(monthName) / entryName);
        }
    }
    // Directory order is unspecified, so sorting makes the result repeatable. Names compare as
    // text: "10.qhs" comes before "2.qhs".
    std::sort(paths.begin(), paths.end());
    return paths;
}

QByteArray gitAttributesText()
{
    return QByteArrayLiteral("* -text\n");
}

QByteArray gitIgnoreText()
{
    // The order matters, since git lets the last matching pattern decide and cannot take back a
    // file whose folder is ignored. Month folders are therefore let in first, then emptied, then
    // opened for entries and pictures; the page copies come last because "*-*.jpg" matches them
    // too.
    return QByteArrayLiteral("/*\n"
                             "!/QH.cfg\n"
                             "!/FTP.cfg\n"
                             "!/Site.cfg\n"
                             "!/.gitattributes\n"
                             "!/.gitignore\n"
                             "!/.vorendel-pins\n"
                             "!/[0-9][0-9][0-9][0-9][0-9][0-9]/\n"
                             "/[0-9][0-9][0-9][0-9][0-9][0-9]/*\n"
                             "!/[0-9][0-9][0-9][0-9][0-9][0-9]/[1-9].qhs\n"
                             "!/[0-9][0-9][0-9][0-9][0-9][0-9]/[12][0-9].qhs\n"
                             "!/[0-9][0-9][0-9][0-9][0-9][0-9]/3[01].qhs\n"
                             "!/[0-9][0-9][0-9][0-9][0-9][0-9]/*-*.png\n"
                             "!/[0-9][0-9][0-9][0-9][0-9][0-9]/*-*.jpg\n"
                             "!/[0-9][0-9][0-9][0-9][0-9][0-9]/*-*.jpeg\n"
                             "!/[0-9][0-9][0-9][0-9][0-9][0-9]/*-*.gif\n"
                             "!/[0-9][0-9][0-9][0-9][0-9][0-9]/*-*.webp\n"
                             "/[0-9][0-9][0-9][0-9][0-9][0-9]/*.page.jpg\n");
}

}  // namespace vorendel::history
