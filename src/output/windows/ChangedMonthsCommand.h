#pragma once

class QWidget;

namespace vorendel::workspace {
struct ProgramState;
}
namespace vorendel::diary {
class EntryEditor;
}
namespace vorendel::ui {
class Prompts;
}
namespace vorendel::upload {
class UploadCommand;
}

namespace vorendel::output {

// mnuFileUploadChanged: saves the shown entry, writes the page of every
// month of the set that has entries, and uploads in one run those whose
// bytes differ from the set's upload record (or that were never uploaded),
// through the same transfer control and status window as one upload.
// With nothing changed it says so and connects to nothing.
class ChangedMonthsCommand final {
public:
    // The boxes stand over owner, the main window.
    ChangedMonthsCommand(diary::EntryEditor &editor, const workspace::ProgramState &state, ui::Prompts &prompts,
                         upload::UploadCommand &upload, QWidget &owner);

    void run();

private:
    diary::EntryEditor &m_editor;
    const workspace::ProgramState &m_state;
    ui::Prompts &m_prompts;
    upload::UploadCommand &m_upload;
    QWidget &m_owner;
};

}  // namespace vorendel::output
