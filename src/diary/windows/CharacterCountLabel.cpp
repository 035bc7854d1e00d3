/*
 * Keeps a label up to date with the shown entry's character count and a total. Each edit recounts
 * only the editor's text and adds the stored m_otherBodies, which is fetched again only when a
 * step ends with something to show or with changed entry files.
 */
#include "diary/windows/CharacterCountLabel.h"

#include "diary/CharacterCounts.h"
#include "diary/EntryEditor.h"

#include <QLabel>

namespace vorendel::diary {

CharacterCountLabel::CharacterCountLabel(QLabel *label, const EntryEditor &editor, std::filesystem::path setFolder)
    : QObject(label), m_label(label), m_editor(editor), m_setFolder(std::move(setFolder))
{
    connect(&editor, &EntryEditor::stepEnded, this, &CharacterCountLabel::stepEnded);
    connect(&editor, &EntryEditor::textsEdited, this, &CharacterCountLabel::showCounts);
    showCounts();
}

void CharacterCountLabel::stepEnded(const EntryOutcome &outcome)
{
    // A step that failed leaves the boxes, and so the files counted, as they were.
    if (outcome.show || outcome.entryFilesChanged)
        m_otherBodies = m_editor.CurrentDate().isValid()
                            ? m_monthCounts.besides(m_setFolder, m_editor.CurrentDate())
                            : 0;
    showCounts();
}

void CharacterCountLabel::showCounts()
{
    // Outside the entry view the shown count is 0, so the total is m_otherBodies alone. With 120
    // characters shown and 3000 elsewhere, the label gets 120 and 3120.
    const qint64 shown = m_editor.view() == EntryView::Entry ? m_editor.shownCharacters() : 0;
    m_label->setText(characterCountText(shown, m_otherBodies + shown));
}

}  // namespace vorendel::diary
