/*
 * Words the boxes, list rows and tooltips of the main window. The box functions return a
 * ui::Message and leave it to the caller to show it and act on the button pressed. Boxes about one
 * day's entry share failureText, which joins the day, what went wrong and the reason from
 * entryFailureReason. Wherever a stored title is named, it passes through shownTitle first, so a
 * box and a row read like the page.
 */
#include "diary/windows/EntryMessages.h"

#include "calendar/Eras.h"
#include "diary/EntryFiles.h"
#include "output/Placeholders.h"
#include "text/windows/FileReasons.h"

namespace vorendel::diary {

namespace {

// The words in what directly follow を, so they have to be a verb phrase: "2005年1月5日の日記を" and
// "保存できませんでした" make one sentence, with the reason on the next line.
QString failureText(QDate date, const QString &what, const Failure &failure)
{
    return entryDayName(date) + QStringLiteral("の日記を") + what + QStringLiteral("。\r\n") +
           entryFailureReason(failure);
}

const QString NotSaved = QStringLiteral("保存できませんでした");

}  // namespace

ui::Message deleteQuestion()
{
    // No is the default button, so pressing Enter at once keeps the entry.
    return {QStringLiteral("削除確認"), QStringLiteral("この日の記述を削除しますか？"), QMessageBox::Question,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
}

QString entryDayName(QDate date)
{
    return QString::number(date.year()) + QStringLiteral("年") + QString::number(date.month()) + QStringLiteral("月") +
           QString::number(date.day()) + QStringLiteral("日");
}

QString shownTitle(const QString &title, QDate date)
{
    // Every mark starts with a percent sign: a title without one is shown as it is.
    if (!title.contains(u'%'))
        return title;
    // Built at the first title that has a percent sign and reused for later ones.
    static const output::WeekdayNames names = output::pageWeekdayNames();
    return output::titleAsPageShows(title, date, names);
}

QString sameDayRow(QDate date, const QString &title, const QString &firstBodyLine)
{
    return calendar::yearWithEraYear(date) + QStringLiteral("　") + shownTitle(title, date) + QStringLiteral("　") +
           firstBodyLine;
}

QString holidayTip(const QString &name, bool provisional)
{
    return provisional ? name + QStringLiteral("（予定）") : name;
}

QString entryFailureReason(const Failure &failure)
{
    // An empty file is an ordinary file to the general wording, but an entry needs its title line,
    // so that case is worded here.
    if (failure.problem == Problem::NoTitleLine)
        return text::pathReason(failure.path, QStringLiteral("ファイルが空で、タイトルの行がありません。"));
    return text::failureReason(failure);
}

ui::Message entryFailureMessage(const EntryFailure &failure)
{
    // Without a default case, a compiler that checks enum switches can point out a step added
    // later. The return below gives such a value its reason alone.
    switch (failure.step) {
    case EntryFailure::Step::Save:
        return ui::errorMessage(failureText(failure.date, NotSaved, failure.failure) +
                                QStringLiteral("\r\n\r\n書いた文章は消えずに画面に残っています。"));
    case EntryFailure::Step::Load:
        return ui::errorMessage(failureText(failure.date, QStringLiteral("読み込めませんでした"), failure.failure));
    case EntryFailure::Step::Delete:
        return ui::errorMessage(failureText(failure.date, QStringLiteral("削除できませんでした"), failure.failure));
    }
    return ui::errorMessage(entryFailureReason(failure.failure));
}

ui::Message saveFailedAtClosingQuestion(QDate date, const Failure &failure)
{
    // Retry is the default button because the caller drops the day's edits on any other answer.
    return {ui::ProgramShortName,
            failureText(date, NotSaved, failure) +
                QStringLiteral("\r\n\r\n再試行を押すともう一度保存します。"
                               "キャンセルを押すと、この日の変更を保存せずに終了します。"),
            QMessageBox::Warning, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry};
}

ui::Message formatSettingsNotSavedMessage(const Failure &failure)
{
    return ui::errorMessage(QStringLiteral("書式設定 QH.cfg を保存できませんでした。\r\n") + text::failureReason(failure));
}

ui::Message recoveryCopyQuestion(const RecoveryCopy &copy)
{
    // Enough of a title to know it again; a box is no place for a whole page.
    constexpr qsizetype LongestFirstLine = 60;
    // Expanded before it is cut, so the limit counts what is shown and no mark is split. A title
    // of 75 UTF-16 units keeps 60 and gains "…"; one of exactly 60 stays whole.
    QString firstLine = shownTitle(copy.texts.Title, copy.date);
    if (firstLine.size() > LongestFirstLine)
        firstLine = firstLine.left(LongestFirstLine) + QStringLiteral("…");
    return {ui::ProgramShortName,
            QStringLiteral("前回 Vorendel が終了したとき、保存されていない日記が残っていました。\r\n\r\n") +
                entryDayName(copy.date) + QStringLiteral("\r\n") + firstLine +
                QStringLiteral("\r\n\r\n再試行を押すと、この日記を書きかけの状態に戻します（次に日付を選んだときや"
                               "終了するときに保存されます）。キャンセルを押すと、この書きかけを破棄します。"),
            QMessageBox::Question, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry};
}

ui::Message pictureNotInsertedMessage(const Failure &failure)
{
    return ui::errorMessage(QStringLiteral("画像を挿入できませんでした。\r\n") + entryFailureReason(failure));
}

QString pictureDialogCaption()
{
    return QStringLiteral("画像を挿入");
}

QString pictureFileFilter()
{
    // Written out apart from pictureSuffixes(), which decides for drops: a new picture kind has to
    // be added in both places.
    return QStringLiteral("画像 (*.png *.jpg *.jpeg *.gif *.webp)");
}

}  // namespace vorendel::diary
