#include "CharacterCounts.h"

#include "EntryDays.h"
#include "EntryFiles.h"

#include <QDate>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorendel::diary {

// Runs on every keystroke over the whole body, so the common case (no
// surrogates) is counted in loops the compiler can vectorise.
qint64 countCharacters(QStringView body)
{
    const char16_t *units = body.utf16();
    const qsizetype size = body.size();
    qsizetype lineBreaks = 0;
    qsizetype lowHalves = 0;
    for (qsizetype at = 0; at < size; ++at) {
        lineBreaks += units[at] == u'\r' || units[at] == u'\n';
        lowHalves += (units[at] & 0xFC00) == 0xDC00;
    }
    qint64 count = size - lineBreaks;
    if (lowHalves == 0)
        return count;
    // The low half of a pair was counted with its high half; a low half
    // alone (a byte the code page kept) is a character of its own.
    for (qsizetype at = 1; at < size; ++at)
        if ((units[at] & 0xFC00) == 0xDC00 && (units[at - 1] & 0xFC00) == 0xD800)
            --count;
    return count;
}

qint64 countMonthCharactersBesides(const std::filesystem::path &setFolder, QDate day)
{
    return MonthCharacterCounts().besides(setFolder, day);
}

qint64 MonthCharacterCounts::besides(const std::filesystem::path &setFolder, QDate day)
{
    const std::filesystem::path folder = monthFolderPath(setFolder, day);
    if (folder != m_monthFolder) {
        m_monthFolder = folder;
        m_days.clear();
    }
    std::map<int, Counted> counted;
    qint64 count = 0;
    // One listing of the month folder, each entry looked at from the open
    // folder: the days with entries as entryDaysInMonth finds them, and
    // whether each file is still the one counted before.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *listing = folderFd < 0 ? nullptr : ::fdopendir(folderFd);
    if (listing == nullptr && folderFd >= 0)
        ::close(folderFd);
    while (const dirent *item = listing != nullptr ? ::readdir(listing) : nullptr) {
        const std::optional<int> other = entryDayOfFileName(item->d_name, day.daysInMonth());
        struct stat info {};
        if (!other || *other == day.day() || ::fstatat(folderFd, item->d_name, &info, 0) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        const FileState state{info.st_dev, info.st_ino, info.st_size,
                              std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                              std::int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
        if (const auto known = m_days.find(*other); known != m_days.end() && known->second.state == state) {
            count += known->second.characters;
            counted.insert(*known);
        } else if (Result<Entry> entry = readEntryFile(folder / item->d_name)) {
            const qint64 characters = countCharacters(entry.value().Body);
            count += characters;
            counted.emplace(*other, Counted{state, characters});
        }
    }
    if (listing != nullptr)
        ::closedir(listing);
    m_days = std::move(counted);
    return count;
}

QString characterCountText(qint64 entry, qint64 month)
{
    return QStringLiteral("文字数: %1（この月: %2）").arg(entry).arg(month);
}

}  // namespace vorendel::diary
