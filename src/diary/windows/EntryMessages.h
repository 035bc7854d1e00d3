#pragma once

#include "base/Result.h"
#include "diary/EntryEditor.h"
#include "ui/Prompts.h"

#include <QDate>
#include <QString>

namespace vorendel::diary {

// The boxes of the main window: the delete question, and what the person
// is told when an entry file cannot be saved, read or removed.

ui::Message deleteQuestion();

// "2005年1月5日", the way the boxes name an entry.
QString entryDayName(QDate date);

// A stored title as the month page shows it on its day: its own "%M",
// "%D", "%W" and the rest expanded, the weekday in Japanese whatever the
// desktop's language ("%M月%D日(%W)の日記" reads "4月3日(土曜日)の日記").
QString shownTitle(const QString &title, QDate date);

// One row of the list of the same day in earlier years: the year with its
// era year, the title as the page shows it and the body's first line
// ("2004年（平成16年）　4月3日の日記　桜が咲いた").
QString sameDayRow(QDate date, const QString &title, const QString &firstBodyLine);

// The calendar's tooltip of a holiday: its name, and "（予定）" after it for
// a day past the published list ("春分の日（予定）").
QString holidayTip(const QString &name, bool provisional);

// The reason of an entry file's failure in the person's words: "path: why".
QString entryFailureReason(const Failure &failure);

// What the person is told when a step of the entry editor failed.
ui::Message entryFailureMessage(const EntryFailure &failure);

// Asked at closing: Retry saves again, Cancel closes without saving.
ui::Message saveFailedAtClosingQuestion(QDate date, const Failure &failure);

ui::Message formatSettingsNotSavedMessage(const Failure &failure);

// A picture that could not be copied into the set, or its page copy not made.
ui::Message pictureNotInsertedMessage(const Failure &failure);

// The file dialog of mnuFilePicture: its caption and its filter of the picture kinds the set takes.
QString pictureDialogCaption();
QString pictureFileFilter();

// Asked at opening when an earlier run left a recovery copy: Retry restores
// it as unsaved edits, Cancel discards it. The box names the day and the
// entry's first line (its title as the page shows it; cut when it is long).
ui::Message recoveryCopyQuestion(const RecoveryCopy &copy);

}  // namespace vorendel::diary
