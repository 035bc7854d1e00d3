/*
 * Holds a close of the window back while a backup runs. A yes to the one offer sets
 * m_closeAfterBackup, which makes eventFilter swallow further closes until backupEnded clears it
 * and closes the window again; that close passes, since m_offered stays set.
 */
#include "backup/windows/ClosingBackup.h"

#include "backup/BackupSettings.h"
#include "backup/windows/BackupMessages.h"
#include "backup/windows/BackupRun.h"
#include "ui/Prompts.h"

#include <QEvent>
#include <QWidget>

namespace vorendel::backup {

ClosingBackup::ClosingBackup(QWidget &window, std::filesystem::path setFolder, BackupRun &run, ui::Prompts &prompts,
                             std::function<void()> beforeBackup, std::function<QDateTime()> now)
    : QObject(&window), m_window(window), m_setFolder(std::move(setFolder)), m_run(run), m_prompts(prompts),
      m_beforeBackup(std::move(beforeBackup)), m_now(std::move(now))
{
    m_window.installEventFilter(this);
    connect(&m_run, &BackupRun::finished, this, &ClosingBackup::backupEnded);
}

bool ClosingBackup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window || event->type() != QEvent::Close)
        return false;
    if (m_closeAfterBackup) {
        // Still backing up: the close comes again at its end.
        event->ignore();
        return true;
    }
    // A close during a backup started elsewhere passes without using up the offer.
    if (m_offered || m_run.running())
        return false;
    m_offered = true;
    if (!offerBackup())
        return false;
    event->ignore();
    return true;
}

bool ClosingBackup::offerBackup()
{
    const Result<BackupSettings> settings = readBackupSettings(m_setFolder);
    if (!settings)
        return false;
    const std::optional<int> days = daysOverdue(settings.value(), m_now());
    if (!days || m_prompts.message(&m_window, closingBackupQuestion(*days)) != QMessageBox::Yes)
        return false;
    // Set before the start, so that backupEnded finds it when finished arrives.
    m_closeAfterBackup = true;
    if (m_beforeBackup)
        m_beforeBackup();
    m_run.start();
    return true;
}

void ClosingBackup::backupEnded(const Status &outcome)
{
    // The run is shared: the end of a backup begun elsewhere must not close the window.
    if (!m_closeAfterBackup)
        return;
    m_closeAfterBackup = false;
    if (!outcome)
        m_prompts.message(&m_window, closingBackupFailedMessage(outcome.failure()));
    // Queued, so the close begins only after this slot has returned.
    QMetaObject::invokeMethod(&m_window, [window = &m_window] { window->close(); }, Qt::QueuedConnection);
}

}  // namespace vorendel::backup
