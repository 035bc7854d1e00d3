#include "diary/windows/EntryMessages.h"

namespace vorendel::diary {

namespace {

QString failureText(QDate date, const QString &what, const QString &reason)
{
    return entryDayName(date) + QStringLiteral("の日記を") + what + QStringLiteral("。\r\n") + reason;
}

}  // namespace

ui::Message deleteQuestion()
{
    return {QStringLiteral("削除確認"), QStringLiteral("この日の記述を削除しますか？"), QMessageBox::Question,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
}

QString entryDayName(QDate date)
{
    return QString::number(date.year()) + QStringLiteral("年") + QString::number(date.month()) + QStringLiteral("月") +
           QString::number(date.day()) + QStringLiteral("日");
}

ui::Message saveFailedMessage(QDate date, const QString &reason)
{
    return ui::errorMessage(failureText(date, QStringLiteral("保存できませんでした"), reason) +
                            QStringLiteral("\r\n\r\n書いた文章は消えずに画面に残っています。"));
}

ui::Message loadFailedMessage(QDate date, const QString &reason)
{
    return ui::errorMessage(failureText(date, QStringLiteral("読み込めませんでした"), reason));
}

ui::Message deleteFailedMessage(QDate date, const QString &reason)
{
    return ui::errorMessage(failureText(date, QStringLiteral("削除できませんでした"), reason));
}

ui::Message saveFailedAtClosingQuestion(QDate date, const QString &reason)
{
    return {ui::ProgramShortName,
            failureText(date, QStringLiteral("保存できませんでした"), reason) +
                QStringLiteral("\r\n\r\n再試行を押すともう一度保存します。"
                               "キャンセルを押すと、この日の変更を保存せずに終了します。"),
            QMessageBox::Warning, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry};
}

ui::Message formatSettingsNotSavedMessage(const QString &reason)
{
    return ui::errorMessage(QStringLiteral("書式設定 QH.cfg を保存できませんでした。\r\n") + reason);
}

}  // namespace vorendel::diary
