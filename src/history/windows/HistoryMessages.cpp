/*
 * Each message puts the reason from historyFailureReason after a fixed sentence; the one for a
 * failed recording is a warning that also says the diary itself is saved.
 */
#include "history/windows/HistoryMessages.h"

#include "history/windows/HistoryWords.h"

namespace vorendel::history {

ui::Message historyNotRecordedMessage(const Failure &failure)
{
    return {ui::ProgramShortName,
            QStringLiteral("日記の履歴を記録できませんでした。\n") + historyFailureReason(failure) +
                QStringLiteral("\n日記は保存されています。"),
            QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok};
}

ui::Message historyUnreadableMessage(const Failure &failure)
{
    return ui::errorMessage(QStringLiteral("日記の履歴を読めませんでした。\n") + historyFailureReason(failure));
}

}  // namespace vorendel::history
