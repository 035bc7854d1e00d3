/*
 * Turns three signals of the history into what the person sees. A failure becomes at most one box,
 * and the first commit's progress becomes a dialog made at the first report, updated by later ones
 * and deleted at the end.
 */
#include "history/windows/HistoryNotices.h"

#include "history/SetHistory.h"
#include "history/windows/HistoryMessages.h"
#include "ui/Prompts.h"

#include <QProgressDialog>
#include <QWidget>

namespace vorendel::history {

HistoryNotices::HistoryNotices(SetHistory &history, ui::Prompts &prompts, QWidget &window)
    : QObject(&window), m_prompts(prompts), m_window(window)
{
    connect(&history, &SetHistory::recordFailed, this, &HistoryNotices::tellOnce);
    connect(&history, &SetHistory::firstCommitProgress, this, &HistoryNotices::showProgress);
    connect(&history, &SetHistory::firstCommitEnded, this, &HistoryNotices::endProgress);
}

void HistoryNotices::tellOnce(const Failure &failure)
{
    if (m_told)
        return;
    // Set before the box opens, so a failure that arrives while it is shown opens no second one.
    m_told = true;
    m_prompts.message(&m_window, historyNotRecordedMessage(failure));
}

void HistoryNotices::showProgress(int done, int total)
{
    if (!m_progress) {
        // The null cancel text leaves the dialog without a cancel button.
        m_progress = new QProgressDialog(QStringLiteral("日記の履歴を準備しています…"), QString(), 0, total, &m_window);
        m_progress->setObjectName(QStringLiteral("prgHistoryStart"));
        m_progress->setWindowTitle(ui::ProgramShortName);
        m_progress->setWindowModality(Qt::NonModal);
        // With both off, reaching the maximum neither hides nor resets the dialog.
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        // A set that is done in a moment shows nothing at all.
        m_progress->setMinimumDuration(700);
    }
    m_progress->setMaximum(total);
    m_progress->setValue(done);
}

void HistoryNotices::endProgress()
{
    // This also clears the QPointer, so a later report builds a new dialog; deleting null does
    // nothing.
    delete m_progress.data();
}

}  // namespace vorendel::history
