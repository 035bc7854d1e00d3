/*
 * Keeps one shown entry in memory and decides when it goes to its file. m_currentDate, m_view,
 * m_shown and m_entryChanged describe that entry and change together, mostly through select and
 * showView. A step that leaves the shown day first saves pending edits, and gives up if that
 * fails, so edits are not lost by moving on. The body may lag behind the window while m_bodySource
 * is set, so code that needs the texts goes through shownEntry. Steps report through ended, which
 * emits the outcome and returns it.
 */
#include "diary/EntryEditor.h"

#include "diary/CharacterCounts.h"
#include "settings/FormatSettings.h"
#include "text/SaveRecorder.h"
#include "text/TextFile.h"

namespace vorendel::diary {

namespace {

// The month page renderer replaces the placeholders; the entry keeps them as they are.
QString newEntryTitle()
{
    return QStringLiteral("%M月%D日(%W)の日記");
}

// The recorder gets the path relative to the set folder, and is told after the file operation has
// succeeded. Without a recorder nothing happens.
void tellRecorder(text::SaveRecorder *recorder, text::SavedChange::Kind kind, const std::filesystem::path &setFolder,
                  QDate date)
{
    if (recorder)
        recorder->recordSave({kind, date, EntryPath(setFolder, date).lexically_relative(setFolder)});
}

}  // namespace

EntryEditor::EntryEditor(std::filesystem::path setFolder, settings::FormatSettings &format, QObject *parent)
    : QObject(parent), m_setFolder(std::move(setFolder)), m_format(format)
{
}

void EntryEditor::open(QDate today)
{
    m_currentDate = today;
    SelectDate(today);
    // When today's file exists but cannot be read, the view is still Nothing, so no new entry is
    // started over it.
    if (m_format.AutoCreate && m_view == EntryView::NoEntry)
        Create();
}

EntryOutcome EntryEditor::SelectDate(QDate date)
{
    return ended(select(date));
}

// The work of SelectDate without the signal, so that Delete and the restore steps can adjust the
// outcome and emit it once.
EntryOutcome EntryEditor::select(QDate date)
{
    EntryOutcome outcome;
    outcome.selectCurrentDate = true;
    if (m_entryChanged) {
        if (Status saved = saveShownEntry(); !saved) {
            outcome.failure = EntryFailure{EntryFailure::Step::Save, m_currentDate, saved.failure()};
            return outcome;
        }
        // Cleared here and not left to showView, because a failed load below skips showView
        // although the edits are already in their file.
        m_entryChanged = false;
        forgetRecoveryCopy();
        outcome.entryFilesChanged = true;
    }
    if (!EntryExists(m_setFolder, date)) {
        outcome.show = showView(date, EntryView::NoEntry, {});
    } else if (Result<Entry> loaded = LoadEntry(m_setFolder, date); loaded) {
        outcome.show = showView(date, EntryView::Entry, loaded.value());
    } else {
        outcome.failure = EntryFailure{EntryFailure::Step::Load, date, loaded.failure()};
    }
    return outcome;
}

EntryScreen EntryEditor::showView(QDate date, EntryView view, Entry texts)
{
    m_currentDate = date;
    m_view = view;
    m_shown = std::move(texts);
    // A source left from the previous entry would make the next shownEntry put the old body over
    // the new one.
    m_bodySource = nullptr;
    m_shownCharacters = countCharacters(m_shown.Body);
    m_entryChanged = false;
    return {m_view, m_shown};
}

void EntryEditor::editTitle(const QString &title)
{
    if (m_view != EntryView::Entry)
        return;
    m_shown.Title = title;
    m_entryChanged = true;
    emit textsEdited();
}

void EntryEditor::editBody(const QString &body)
{
    if (m_view != EntryView::Entry)
        return;
    m_shown.Body = body;
    m_bodySource = nullptr;
    m_shownCharacters = countCharacters(body);
    m_entryChanged = true;
    emit textsEdited();
}

void EntryEditor::editBody(std::function<QString()> body, qint64 characters)
{
    if (m_view != EntryView::Entry)
        return;
    // m_shown.Body is out of date from here until shownEntry calls the source; the count is kept
    // apart so that it can be read without fetching the text.
    m_bodySource = std::move(body);
    m_shownCharacters = characters;
    m_entryChanged = true;
    emit textsEdited();
}

const Entry &EntryEditor::shownEntry() const
{
    // Fetches the body once and drops the source, so further calls return the stored text until
    // the next edit. This changes mutable members in a const method.
    if (m_bodySource) {
        m_shown.Body = m_bodySource();
        m_bodySource = nullptr;
    }
    return m_shown;
}

EntryOutcome EntryEditor::Create()
{
    if (m_view != EntryView::NoEntry)
        return {};
    m_view = EntryView::Entry;
    // The body stays as the no-entry view left it: empty.
    m_shown.Title = newEntryTitle();
    // Marks the untouched new entry as unsaved, which is what makes the next save point write it.
    m_entryChanged = true;
    EntryOutcome outcome;
    outcome.show = EntryScreen{m_view, shownEntry()};
    return ended(outcome);
}

EntryOutcome EntryEditor::Delete()
{
    if (m_view != EntryView::Entry)
        return {};
    // The entry the person sees, even when keys have moved the calendar's
    // selection to another day since.
    const QDate date = m_currentDate;
    bool removed = false;
    // After Create there is no file yet: nothing to remove.
    if (EntryExists(m_setFolder, date)) {
        if (Status deleted = DeleteEntry(m_setFolder, date); !deleted) {
            EntryOutcome outcome;
            outcome.failure = EntryFailure{EntryFailure::Step::Delete, date, deleted.failure()};
            return ended(outcome);
        }
        removed = true;
        tellRecorder(m_recorder, text::SavedChange::Kind::EntryDeleted, m_setFolder, date);
    }
    // Must come before select, which would otherwise save the dropped edits and bring the removed
    // file back.
    m_entryChanged = false;
    forgetRecoveryCopy();
    EntryOutcome outcome = select(date);
    // With no edits left to save, select reports no file change of its own, so the removal is
    // added here.
    outcome.entryFilesChanged = outcome.entryFilesChanged || removed;
    return ended(outcome);
}

bool EntryEditor::AutoCreate() const
{
    return m_format.AutoCreate;
}

void EntryEditor::setAutoCreate(bool on)
{
    m_format.AutoCreate = on;
}

Status EntryEditor::saveAtClosing()
{
    if (!m_entryChanged)
        return Status::success();
    if (Status saved = saveShownEntry(); !saved)
        return saved;
    m_entryChanged = false;
    forgetRecoveryCopy();
    return Status::success();
}

void EntryEditor::dropEditsAtClosing()
{
    // With the flag down, a later saveAtClosing succeeds without writing.
    m_entryChanged = false;
    forgetRecoveryCopy();
}

Status EntryEditor::keepRecoveryCopy()
{
    if (!m_entryChanged || m_view != EntryView::Entry)
        return Status::success();
    RecoveryCopy copy{m_currentDate, shownEntry()};
    // Texts equal to the last copy written are not written again, so repeated calls between edits
    // cost no file access.
    if (m_recoveryCopy == copy)
        return Status::success();
    if (Status written = writeRecoveryCopy(m_setFolder, copy); !written)
        return written;
    // Remembered after the write has succeeded, so a failed copy is tried again at the next call.
    m_recoveryCopy = std::move(copy);
    return Status::success();
}

Result<std::optional<RecoveryCopy>> EntryEditor::findRecoveryCopy() const
{
    return readRecoveryCopy(m_setFolder);
}

EntryOutcome EntryEditor::restoreRecoveryCopy(const RecoveryCopy &copy)
{
    EntryOutcome outcome;
    outcome.selectCurrentDate = true;
    // The copy is newer than the shown texts of its own day (an entry that
    // AutoCreate has just started, say): those are not saved first.
    if (copy.date != m_currentDate || m_view != EntryView::Entry) {
        // Another day's pending edits are saved here, and a failure returns before the copy's
        // texts replace anything.
        outcome = select(copy.date);
        if (!outcome.ok())
            return ended(outcome);
    }
    // Select may have ended in the no-entry view, when the day has no file; the copy then becomes
    // a new unsaved entry.
    m_view = EntryView::Entry;
    m_shown = copy.texts;
    m_bodySource = nullptr;
    m_shownCharacters = countCharacters(m_shown.Body);
    m_entryChanged = true;
    // Taken over as this run's own copy, so that saving or dropping the texts removes it from the
    // set folder.
    m_recoveryCopy = copy;
    outcome.show = EntryScreen{m_view, m_shown};
    return ended(outcome);
}

Status EntryEditor::discardRecoveryCopy()
{
    m_recoveryCopy.reset();
    // Removes the file even when m_recoveryCopy is empty, as it is for a copy found at opening;
    // forgetRecoveryCopy would return early.
    return removeRecoveryCopy(m_setFolder);
}

void EntryEditor::forgetRecoveryCopy()
{
    if (!m_recoveryCopy)
        return;
    m_recoveryCopy.reset();
    // Should it stay behind, the next opening offers texts that are saved by
    // now, which costs the person a question and nothing else.
    (void)removeRecoveryCopy(m_setFolder);
}

// Leaves m_entryChanged and the recovery copy to the caller, which clears them when the save
// succeeds.
Status EntryEditor::saveShownEntry()
{
    Status saved = SaveEntry(m_setFolder, m_currentDate, shownEntry());
    if (saved)
        tellRecorder(m_recorder, text::SavedChange::Kind::EntryWritten, m_setFolder, m_currentDate);
    return saved;
}

void EntryEditor::recordPicture(const QString &picturePath)
{
    if (m_recorder)
        m_recorder->recordSave({text::SavedChange::Kind::PictureAdded, m_currentDate, picturePath.toStdString()});
}

EntryOutcome EntryEditor::restoreEntryFile(QDate date, const QByteArray &bytes)
{
    EntryOutcome outcome;
    outcome.selectCurrentDate = true;
    // When date is the shown day, its edits reach the file first and are then replaced by the
    // restored bytes.
    if (m_entryChanged) {
        if (Status saved = saveShownEntry(); !saved) {
            outcome.failure = EntryFailure{EntryFailure::Step::Save, m_currentDate, saved.failure()};
            return ended(outcome);
        }
        m_entryChanged = false;
        forgetRecoveryCopy();
        outcome.entryFilesChanged = true;
    }
    Status written = EnsureMonthFolder(m_setFolder, date);
    if (written)
        written = text::writeBytes(EntryPath(m_setFolder, date), bytes);
    if (!written) {
        outcome.failure = EntryFailure{EntryFailure::Step::Save, date, written.failure()};
        return ended(outcome);
    }
    tellRecorder(m_recorder, text::SavedChange::Kind::EntryRestored, m_setFolder, date);
    // No edits are pending now, so select reads the restored file back instead of saving over it.
    // Should that load fail, the outcome still reports the changed file.
    EntryOutcome shown = select(date);
    shown.entryFilesChanged = true;
    return ended(shown);
}

EntryOutcome EntryEditor::ended(EntryOutcome outcome)
{
    // Directly connected receivers run before the caller gets the outcome back.
    emit stepEnded(outcome);
    return outcome;
}

}  // namespace vorendel::diary
