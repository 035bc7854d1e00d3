/*
 * Builds the Japanese sentences that say why a month page could not be made. Each public function
 * fills fixed wording with the page part, the day or the page name; the two size reasons share one
 * opening and differ in the hint that follows. The unreadable-entry reason chooses its words by
 * the failure code, and looks at the file itself when that code is 0. No state is kept between
 * calls.
 */
#include "output/RenderReasons.h"

#include "diary/EntryFiles.h"

namespace vorendel::output {
namespace {

QString sizeText(qsizetype maxPageLength)
{
    // Integer division drops any fraction: 64 * 1024 * 1024 gives "64 MB", and a limit of one and
    // a half megabytes would read "1 MB".
    return QString::number(maxPageLength / (1024 * 1024)) + QStringLiteral(" MB");
}

QString tooLarge(const QString &what, qsizetype maxPageLength)
{
    return what + QStringLiteral("を入れるとページが大きくなりすぎます（") + sizeText(maxPageLength) +
           QStringLiteral(" を超えます）。");
}

QString entryName(int year, int month, int day)
{
    return QStringLiteral("%1年%2月%3日の日記").arg(year).arg(month).arg(day);
}

bool isEmptyFile(const std::filesystem::path &path)
{
    std::error_code error;
    // The size is asked only of a regular file, since && stops at the first false. On an error
    // file_size gives the largest value, not 0, so a file that cannot be examined is not called
    // empty.
    return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0 && !error;
}

}  // namespace

QString PartTooLargeReason(PagePart part, qsizetype maxPageLength)
{
    const QString name = part == PagePart::Header ? QStringLiteral("ヘッダ") : QStringLiteral("フッタ");
    return tooLarge(name, maxPageLength) + QStringLiteral("HTML書式設定の") + name +
           QStringLiteral("が長すぎないか、%B や %N を繰り返し書いていないか確かめて下さい。");
}

QString EntryTooLargeReason(int year, int month, int day, qsizetype maxPageLength)
{
    return tooLarge(entryName(year, month, day), maxPageLength) +
           QStringLiteral("この日のタイトルや本文が長すぎないか、本文やループ部分に %T や %S "
                          "を繰り返し書いていないか確かめて下さい。");
}

QString EntryUnreadableReason(int year, int month, int day, const std::filesystem::path &path,
                              const Failure &failure)
{
    // Reading gives the system's errno for a file it could not open or
    // read, and a code of its own for a file of zero bytes, which has no title.
    const QString why = failure.code == diary::NoTitleLineCode || (failure.code == 0 && isEmptyFile(path))
                            ? PathReason(path, QStringLiteral("ファイルが空で、タイトルの行がありません"))
                            : failure.reason;
    return entryName(year, month, day) + QStringLiteral("を読み込めません（") + why + QStringLiteral("）。");
}

QString MonthFolderUnreadableReason(const Failure &failure)
{
    return QStringLiteral("月のフォルダを読めません（") + failure.reason + QStringLiteral("）。");
}

QString OutOfMemoryReason(const QString &pageName)
{
    return QStringLiteral("メモリが足りないため ") + pageName +
           QStringLiteral(" を作れませんでした。ほかのプログラムを閉じてから、もう一度出力して下さい。");
}

}  // namespace vorendel::output
