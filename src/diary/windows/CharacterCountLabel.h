#pragma once

#include "diary/CharacterCounts.h"

#include <QDate>
#include <QObject>

#include <filesystem>

class QLabel;

namespace vorendel::diary {

class EntryEditor;
struct EntryOutcome;

// The label under the body box, "文字数: N（この月: M）": N the characters
// of the shown body as typed, M those of every body of its month, the
// shown one as typed in place of its file. The month's other bodies are
// counted from their files when a step of the editor shows a day; a
// keystroke counts the shown body alone.
class CharacterCountLabel final : public QObject {
    Q_OBJECT
public:
    CharacterCountLabel(QLabel *label, const EntryEditor &editor, std::filesystem::path setFolder);

private:
    void stepEnded(const EntryOutcome &outcome);
    void showCounts();

    QLabel *m_label;
    const EntryEditor &m_editor;
    std::filesystem::path m_setFolder;
    MonthCharacterCounts m_monthCounts;
    qint64 m_otherBodies = 0;
};

}  // namespace vorendel::diary
