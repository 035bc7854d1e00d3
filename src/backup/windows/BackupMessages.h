#pragma once

#include "base/Result.h"
#include "ui/Prompts.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vorendel::backup {

// What the person reads of a backup: in the window's result label, in the
// box at closing, on the terminal.
QString backupDoneText();
QString backupRunningText();
QString backupFailureText(const Failure &failure);
// Why a set could not be brought back from its backup.
QString restoreFailureText(const Failure &failure);

// "前回のバックアップ: yyyy/MM/dd HH:mm" in local time, or that there was none.
QString lastBackupText(const std::optional<QDateTime> &lastBackup);

// The offer at closing, はい/いいえ with いいえ the default.
ui::Message closingBackupQuestion(int days);
// A backup at closing that failed; the closing goes on.
ui::Message closingBackupFailedMessage(const Failure &failure);
// A destination that cannot be kept, from the window's OK.
ui::Message backupSettingsNotKeptMessage(const Failure &failure);
ui::Message syncSettingsNotKeptMessage(const Failure &failure);

}  // namespace vorendel::backup
