#pragma once

#include "base/Result.h"
#include "diary/EntryFiles.h"
#include "diary/RecoveryCopy.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

namespace vorendel::settings {
struct FormatSettings;
}
namespace vorendel::text {
class SaveRecorder;
}

namespace vorendel::diary {

// What the main window shows for CurrentDate.
enum class EntryView {
    Nothing,  // no day shown yet: the first day could not be read
    NoEntry,  // the day has no entry; one can be created
    Entry,    // the day's entry, or a new one not saved yet; it can be edited and deleted
};

// A file step that failed: which one, for which day, and why.
struct EntryFailure {
    enum class Step { Save, Load, Delete };
    Step step = Step::Save;
    QDate date;
    Failure failure;
    bool operator==(const EntryFailure &) const = default;
};

// A view with the texts its boxes show (the body's lines joined by CR LF).
// In the no-entry view both texts are empty.
struct EntryScreen {
    EntryView view = EntryView::Nothing;
    Entry texts;
    bool operator==(const EntryScreen &) const = default;
};

// What one step of the editor leaves for the main window to show.
struct EntryOutcome {
    // The view to switch to and the texts to fill the boxes with; nothing
    // when the boxes keep what they show, as after a failure: what the
    // person typed stays as typed, caret and all.
    std::optional<EntryScreen> show;
    // The calendar's selection goes to CurrentDate.
    bool selectCurrentDate = false;
    // An entry file was written or removed, so the days marked on the
    // calendar may be out of date.
    bool entryFilesChanged = false;
    std::optional<EntryFailure> failure;

    bool ok() const { return !failure.has_value(); }
    bool operator==(const EntryOutcome &) const = default;
};

// The rules of editing the entries of one set, free of any window: which
// day is shown (CurrentDate), whether its texts hold edits not yet in its
// file (EntryChanged), and when the texts reach the file. Nothing is
// written while the person types; the shown entry is saved when a date is
// selected and when the main window closes.
//
// Every step that changes what the window must show ends with stepEnded,
// whoever asked for it (the window itself, or the output command), and
// also returns that outcome to the caller.
class EntryEditor final : public QObject {
    Q_OBJECT
public:
    // format is the run's record; the AutoCreate switch writes its flag.
    EntryEditor(std::filesystem::path setFolder, settings::FormatSettings &format, QObject *parent = nullptr);

    QDate CurrentDate() const { return m_currentDate; }
    bool EntryChanged() const { return m_entryChanged; }
    EntryView view() const { return m_view; }
    // The texts of the shown entry as the person left them.
    const Entry &shownEntry() const;
    // The characters of the shown body as countCharacters counts them.
    qint64 shownCharacters() const { return m_shownCharacters; }

    // The opening steps: today becomes CurrentDate and is selected; when
    // AutoCreate is on and today has no entry, a new entry starts.
    void open(QDate today);

    // Saves the shown entry when it has unsaved edits, then shows the entry
    // of date, or its no-entry view. When that save fails, nothing else
    // happens: CurrentDate, its texts and EntryChanged stay as they were.
    // When the entry of date cannot be read, the shown entry (saved by now)
    // stays, rather than a no-entry view that would offer to create an
    // entry over a file that is there. In every case the calendar goes to
    // CurrentDate.
    EntryOutcome SelectDate(QDate date);

    // The person changed the title or the body (lines joined by CR LF).
    // Only the entry view can be edited; other views ignore it.
    void editTitle(const QString &title);
    void editBody(const QString &body);
    // The same for a window that holds the body itself: body gives its text
    // when the editor needs it (a save point, the recovery copy, a search),
    // and characters its count, so a keystroke costs nothing that grows
    // with the body.
    void editBody(std::function<QString()> body, qint64 characters);

    // In the no-entry view: a new entry with the default title and an empty
    // body, which reaches its file at the next save point whether or not
    // anything is typed. In the other views nothing happens.
    EntryOutcome Create();

    // The person confirmed the delete question. In the entry view: removes
    // the file of CurrentDate (after Create there is none yet), drops the
    // edits and shows the no-entry view of CurrentDate. When the removal
    // fails, the entry stays as it is shown, edits and all.
    EntryOutcome Delete();

    bool AutoCreate() const;
    // Takes effect at the next start, once QH.cfg is written at closing.
    void setAutoCreate(bool on);

    // The closing step: saves the shown entry when it has unsaved edits.
    // After a failure the edits are still unsaved, so it can be asked again.
    Status saveAtClosing();
    // The person chose to end without the edits that could not be saved.
    void dropEditsAtClosing();

    // The recovery copy: the shown entry's unsaved texts, kept in the set
    // folder a while after the person stops typing (the window decides
    // when), so a run that is killed does not lose them. It is written only
    // while the entry has unsaved edits that the copy does not hold yet, and
    // removed as soon as they are saved or dropped (Delete, or ending
    // without them).
    Status keepRecoveryCopy();
    // A copy that an earlier run left, found when the set is opened.
    Result<std::optional<RecoveryCopy>> findRecoveryCopy() const;
    // Restores a copy found at opening: its date becomes CurrentDate (saving
    // the shown entry first when it has edits, as every date change does,
    // unless the copy is of the very entry shown), and its texts are shown
    // as unsaved edits, EntryChanged true, so that the next save point
    // writes them. When the date cannot be selected, the copy stays where
    // it is for another time.
    EntryOutcome restoreRecoveryCopy(const RecoveryCopy &copy);
    // The person does not want the copy found at opening.
    Status discardRecoveryCopy();

    // Writes an earlier version of an entry file back, byte for byte, as
    // the entry of date, and shows it: a save point like any other, saving
    // the shown entry first when it has edits (as a date change does).
    // When that save fails, nothing is written.
    EntryOutcome restoreEntryFile(QDate date, const QByteArray &bytes);
    // A picture copied into the set for the shown day ("200404/3-1.jpg"),
    // told to the save points' listener as a version of its own.
    void recordPicture(const QString &picturePath);

    // Told of every entry file written or removed from then on.
    void setSaveRecorder(text::SaveRecorder *recorder) { m_recorder = recorder; }

signals:
    void stepEnded(const EntryOutcome &outcome);
    // The person changed the shown entry's title or body.
    void textsEdited();

private:
    EntryOutcome select(QDate date);
    EntryOutcome ended(EntryOutcome outcome);
    EntryScreen showView(QDate date, EntryView view, Entry texts);
    Status saveShownEntry();
    // The edits are saved or dropped: no copy of them is needed any more.
    void forgetRecoveryCopy();

    std::filesystem::path m_setFolder;
    settings::FormatSettings &m_format;
    QDate m_currentDate;
    bool m_entryChanged = false;
    EntryView m_view = EntryView::Nothing;
    mutable Entry m_shown;
    // Where the body's text is, while the window has edits the editor has
    // not asked for yet.
    mutable std::function<QString()> m_bodySource;
    qint64 m_shownCharacters = 0;
    // What the recovery copy in the set folder holds, while there is one of ours.
    std::optional<RecoveryCopy> m_recoveryCopy;
    text::SaveRecorder *m_recorder = nullptr;
};

}  // namespace vorendel::diary
