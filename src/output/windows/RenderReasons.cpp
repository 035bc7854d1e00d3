/*
 * Turns a renderer's failure into the Japanese sentence shown to the person. The month version
 * picks the wording by problem and builds it from small helpers that name the day, the size limit
 * or the file. The site page version works out the month from the failed entry's path and hands
 * over to the month version, so both describe an entry in the same words. Problems without wording
 * of their own fall through to the general file reasons.
 */
#include "output/windows/RenderReasons.h"

#include "output/MonthPageRenderer.h"
#include "text/windows/FileReasons.h"

namespace vorendel::output {
namespace {

// Whole megabytes by integer division: 2097152 gives "2 MB", and 1572864 gives "1 MB", the
// fraction being dropped.
QString sizeText(qsizetype maxPageLength)
{
    return QString::number(maxPageLength / (1024 * 1024)) + QStringLiteral(" MB");
}

QString tooLarge(const QString &what, qsizetype maxPageLength)
{
    return what + QStringLiteral("を入れるとページが大きくなりすぎます（") + sizeText(maxPageLength) +
           QStringLiteral(" を超えます）。");
}

// The day of an entry file: its name is the day number.
int dayOf(const std::filesystem::path &entryFile)
{
    // The extension is dropped and leading zeros do not matter: a stem of "07" gives 7. A stem
    // that is not a number gives 0.
    return QString::fromStdString(entryFile.stem().string()).toInt();
}

// For 2024, 3 and a file with the stem "05" this gives 2024年3月5日の日記. The year and month come from
// the caller; only the day is taken from the path.
QString entryName(int year, int month, const std::filesystem::path &entryFile)
{
    return QStringLiteral("%1年%2月%3日の日記").arg(year).arg(month).arg(dayOf(entryFile));
}

// The part's name is used twice, as what makes the page too large and as the setting to check. The
// %B and %N here are text for the person; no arg() call may be run over this string.
QString partTooLarge(const QString &name)
{
    return tooLarge(name, MaxPageLength) + QStringLiteral("HTML書式設定の") + name +
           QStringLiteral("が長すぎないか、%B や %N を繰り返し書いていないか確かめて下さい。");
}

// The path serves twice, for the day in the entry's name and for the reason in brackets; why holds
// the words for the cause.
QString entryUnreadable(int year, int month, const Failure &failure, const QString &why)
{
    return entryName(year, month, failure.path) + QStringLiteral("を読み込めません（") +
           text::pathReason(failure.path, why) + QStringLiteral("）。");
}

}  // namespace

QString renderFailureReason(int year, int month, const Failure &failure)
{
    // The entry cases need failure.path to be the entry's file, as the day is read from it.
    switch (failure.problem) {
    case Problem::HeaderTooLarge:
        return partTooLarge(QStringLiteral("ヘッダ"));
    case Problem::FooterTooLarge:
        return partTooLarge(QStringLiteral("フッタ"));
    case Problem::EntryTooLarge:
        return tooLarge(entryName(year, month, failure.path), MaxPageLength) +
               QStringLiteral("この日のタイトルや本文が長すぎないか、本文やループ部分に %T や %S "
                              "を繰り返し書いていないか確かめて下さい。");
    case Problem::NoTitleLine:
        return entryUnreadable(year, month, failure, QStringLiteral("ファイルが空で、タイトルの行がありません"));
    case Problem::EntryUnreadable:
        return entryUnreadable(year, month, failure, text::systemWords(failure.systemError));
    case Problem::EntryNotARegularFile:
        return entryUnreadable(year, month, failure, text::notARegularFileWords());
    case Problem::MonthFolderUnreadable:
        return QStringLiteral("月のフォルダを読めません（") +
               text::pathReason(failure.path, text::systemWords(failure.systemError)) + QStringLiteral("）。");
    // Has no path to show, so the month asked for is named instead.
    case Problem::MonthNotInCalendar:
        return QStringLiteral("%1年%2月という月は暦にありません").arg(year).arg(month);
    case Problem::OutOfMemory:
        return QStringLiteral("メモリが足りないため ") + monthPageNamesFor(year, month).pageName +
               QStringLiteral(" を作れませんでした。ほかのプログラムを閉じてから、もう一度出力して下さい。");
    // Passes on whatever has no wording tied to a month, so a newly added Problem still gets a
    // text.
    default:
        return text::failureReason(failure);
    }
}

// Gets no year or month, unlike the month version, because the index and feed draw on many months;
// where one matters it is recovered from the path.
QString sitePageFailureReason(const Failure &failure)
{
    if (failure.problem == Problem::IndexTooLarge)
        return tooLarge(QStringLiteral("すべての月"), MaxPageLength) +
               QStringLiteral("サイト設定の目次のループ部分が長すぎないか、%IF や %IL "
                              "を繰り返し書いていないか確かめて下さい。");
    // The zeros do not reach the person: the wording for this problem uses the path and the system
    // error alone.
    if (failure.problem == Problem::MonthFolderUnreadable)
        return renderFailureReason(0, 0, failure);
    // An entry's failure names its file in its month folder, YYYYMM.
    const QString monthKey = QString::fromStdString(failure.path.parent_path().filename().string());
    bool isMonth = false;
    // A folder named "202403" gives the key 202403, split below into 2024 and 3. A name of another
    // length leaves isMonth false, as does one that is no number, and the general reason is used.
    const int key = monthKey.size() == 6 ? monthKey.toInt(&isMonth) : 0;
    if (isMonth && failure.problem != Problem::System)
        return renderFailureReason(key / 100, key % 100, failure);
    return text::failureReason(failure);
}

}  // namespace vorendel::output
