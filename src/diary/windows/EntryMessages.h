#pragma once

#include "ui/Prompts.h"

#include <QDate>
#include <QString>

namespace vorendel::diary {

// The boxes of the main window: the delete question, and what the person
// is told when an entry file cannot be saved, read or removed.

ui::Message deleteQuestion();

// "2005年1月5日", the way the boxes name an entry.
QString entryDayName(QDate date);

ui::Message saveFailedMessage(QDate date, const QString &reason);
ui::Message loadFailedMessage(QDate date, const QString &reason);
ui::Message deleteFailedMessage(QDate date, const QString &reason);

// Asked at closing: Retry saves again, Cancel closes without saving.
ui::Message saveFailedAtClosingQuestion(QDate date, const QString &reason);

ui::Message formatSettingsNotSavedMessage(const QString &reason);

}  // namespace vorendel::diary
