#pragma once

#include <filesystem>
#include <functional>

namespace vorendel::workspace {
struct ProgramState;
}
namespace vorendel::diary {
class frmMain;
}
namespace vorendel::ui {
class Prompts;
}
namespace vorendel::upload {
class UploadCommand;
}

namespace vorendel::output {

// mnuFileOutput (Ctrl+H): saves the shown entry, writes the page of its
// month, tells the person its name with the offer to open it, and, when
// UseFTP and AutoUpload are both on, offers to upload it.
class OutputCommand final {
public:
    // Hands a written page to the person's browser.
    using PageOpener = std::function<void(const std::filesystem::path &page)>;

    OutputCommand(diary::frmMain &window, workspace::ProgramState &state, ui::Prompts &prompts,
                  upload::UploadCommand &upload);

    void Run();

    // The desktop's default application by default; tests look here instead.
    void setPageOpener(PageOpener opener) { m_openPage = std::move(opener); }

private:
    diary::frmMain &m_window;
    workspace::ProgramState &m_state;
    ui::Prompts &m_prompts;
    upload::UploadCommand &m_upload;
    PageOpener m_openPage;
};

}  // namespace vorendel::output
