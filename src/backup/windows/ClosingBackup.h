#pragma once

#include "base/Result.h"

#include <QDateTime>
#include <QObject>

#include <filesystem>
#include <functional>

class QWidget;

namespace vorendel::ui {
class Prompts;
}

namespace vorendel::backup {

class BackupRun;

// The offer to back up when the main window closes: once a run, when a
// destination is set, the interval is not 0 and it has gone by since the
// last backup. はい holds the close while the backup runs (a failure is
// told in a box), and then closes the window again, whose closing steps
// follow in full; いいえ lets the close go on at once. Watches the window's
// close events; installed before the held close of the window's commands,
// it sees only the closes that one lets through. beforeBackup runs when the
// person said はい, before the backup starts: the caller saves there what
// the closing would save and lets its history commit it, so that the
// backup holds the last version.
class ClosingBackup final : public QObject {
public:
    ClosingBackup(QWidget &window, std::filesystem::path setFolder, BackupRun &run, ui::Prompts &prompts,
                  std::function<void()> beforeBackup = {},
                  std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when the close is to wait for a backup.
    bool offerBackup();
    void backupEnded(const Status &outcome);

    QWidget &m_window;
    std::filesystem::path m_setFolder;
    BackupRun &m_run;
    ui::Prompts &m_prompts;
    std::function<void()> m_beforeBackup;
    std::function<QDateTime()> m_now;
    bool m_offered = false;
    bool m_closeAfterBackup = false;
};

}  // namespace vorendel::backup
