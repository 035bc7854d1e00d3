#include "diary/windows/EntryRecovery.h"

#include "diary/EntryEditor.h"
#include "diary/windows/EntryMessages.h"
#include "ui/Prompts.h"

#include <QWidget>

namespace vorendel::diary {

EntryRecovery::EntryRecovery(EntryEditor &editor, ui::Prompts &prompts, QWidget &window, Timing timing)
    : QObject(&window), m_editor(editor), m_prompts(prompts), m_window(window), m_timing(timing)
{
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &EntryRecovery::keepCopy);
    connect(&m_editor, &EntryEditor::textsEdited, this, &EntryRecovery::textsEdited);
}

void EntryRecovery::textsEdited()
{
    if (m_quiet.isActive() && m_pendingSince.elapsed() >= m_timing.longest.count()) {
        // Typing on puts the copy off no longer.
        m_quiet.stop();
        keepCopy();
        return;
    }
    if (!m_quiet.isActive())
        m_pendingSince.start();
    m_quiet.start(m_timing.quiet);
}

void EntryRecovery::keepCopy()
{
    // A copy that cannot be written is tried again after the next change;
    // the person is not interrupted while typing, and the entry itself is
    // still saved at the next save point, which tells of its own failure.
    (void)m_editor.keepRecoveryCopy();
}

void EntryRecovery::offerCopyLeftBehind()
{
    // A file of that name that is no copy, or cannot be read, is left alone:
    // the next copy replaces it.
    const Result<std::optional<RecoveryCopy>> found = m_editor.findRecoveryCopy();
    if (!found || !found.value())
        return;
    const RecoveryCopy &copy = *found.value();
    if (m_prompts.message(&m_window, recoveryCopyQuestion(copy)) == QMessageBox::Retry)
        m_editor.restoreRecoveryCopy(copy);
    else
        (void)m_editor.discardRecoveryCopy();
}

}  // namespace vorendel::diary
