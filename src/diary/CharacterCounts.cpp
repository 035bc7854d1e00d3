#include "CharacterCounts.h"

#include "EntryDays.h"
#include "EntryFiles.h"

#include <QDate>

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
    qint64 count = 0;
    for (int other : DaysWithEntries(setFolder, day.year(), day.month())) {
        if (other == day.day())
            continue;
        if (Result<Entry> entry = ReadEntryFile(EntryPath(setFolder, QDate(day.year(), day.month(), other))))
            count += CountCharacters(entry.value().Body);
    }
    return count;
}

QString CharacterCountText(qint64 entry, qint64 month)
{
    return QStringLiteral("文字数: %1（この月: %2）").arg(entry).arg(month);
}

}  // namespace vorendel::diary
