#include "CharacterCounts.h"

#include "EntryDays.h"
#include "EntryFiles.h"

#include <QDate>

#include <sys/stat.h>

namespace vorendel::diary {

qint64 CountCharacters(QStringView body)
{
    qint64 count = 0;
    for (qsizetype at = 0; at < body.size(); ++at) {
        const QChar c = body.at(at);
        if (c == u'\r' || c == u'\n')
            continue;
        // The low half of a pair was counted with its high half.
        if (c.isLowSurrogate() && at > 0 && body.at(at - 1).isHighSurrogate())
            continue;
        ++count;
    }
    return count;
}

qint64 CountMonthCharactersBesides(const std::filesystem::path &setFolder, QDate day)
{
    return MonthCharacterCounts().besides(setFolder, day);
}

qint64 MonthCharacterCounts::besides(const std::filesystem::path &setFolder, QDate day)
{
    if (const std::filesystem::path folder = MonthFolder(setFolder, day); folder != m_monthFolder) {
        m_monthFolder = folder;
        m_days.clear();
    }
    std::map<int, Counted> counted;
    qint64 count = 0;
    for (int other : DaysWithEntries(setFolder, day.year(), day.month())) {
        if (other == day.day())
            continue;
        const std::filesystem::path path = EntryPath(setFolder, QDate(day.year(), day.month(), other));
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            continue;  // gone since the listing: no entry to count
        const FileState state{info.st_dev, info.st_ino, info.st_size,
                              std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                              std::int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
        if (const auto known = m_days.find(other); known != m_days.end() && known->second.state == state) {
            count += known->second.characters;
            counted.insert(*known);
        } else if (Result<Entry> entry = ReadEntryFile(path)) {
            const qint64 characters = CountCharacters(entry.value().Body);
            count += characters;
            counted.emplace(other, Counted{state, characters});
        }
    }
    m_days = std::move(counted);
    return count;
}

QString CharacterCountText(qint64 entry, qint64 month)
{
    return QStringLiteral("文字数: %1（この月: %2）").arg(entry).arg(month);
}

}  // namespace vorendel::diary
