#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

class QWidget;

namespace vorendel::ui {
class Prompts;
}

namespace vorendel::diary {

class EntryEditor;

// The window's side of the recovery copy: when a copy is written, and the
// question when the set opens with one left behind. The rules (what the
// copy holds, when it is due or gone) are the entry editor's.
class EntryRecovery final : public QObject {
    Q_OBJECT
public:
    struct Timing {
        // The copy is written this long after the last change...
        std::chrono::milliseconds quiet{3000};
        // ...or, while the person types without such a pause, at the first
        // change once this long has passed since the first change that no
        // copy holds yet.
        std::chrono::milliseconds longest{30000};
    };

    // A child of the window, whose boxes the questions stand over.
    EntryRecovery(EntryEditor &editor, ui::Prompts &prompts, QWidget &window, Timing timing);
    EntryRecovery(EntryEditor &editor, ui::Prompts &prompts, QWidget &window)
        : EntryRecovery(editor, prompts, window, Timing{})
    {
    }

    // The last opening step: a copy that an earlier run left is offered,
    // Retry to restore it as unsaved edits, Cancel to discard it.
    void offerCopyLeftBehind();

private:
    void textsEdited();
    void keepCopy();

    EntryEditor &m_editor;
    ui::Prompts &m_prompts;
    QWidget &m_window;
    Timing m_timing;
    QTimer m_quiet;
    QElapsedTimer m_pendingSince;
};

}  // namespace vorendel::diary
