#pragma once

#include <QDate>

#include <filesystem>
#include <functional>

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

struct SitePages;

// One box naming index.html or atom.xml when either could not be written;
// nothing when both stand.
void reportSitePageFailures(const SitePages &pages, ui::Prompts &prompts, QWidget &owner);

// mnuFileOutput (Ctrl+H): saves the shown entry, writes the page of its
// month, tells the person its name with the offer to open it, and, when
// UseFTP and AutoUpload are both on, offers to upload it.
class OutputCommand final {
public:
    // Hands a written page to the person's browser.
    using PageOpener = std::function<void(const std::filesystem::path &page)>;
    // The date selected on the main window's calendar, whose month is rendered.
    using CalendarDate = std::function<QDate()>;

    // The boxes stand over owner, the main window.
    OutputCommand(diary::EntryEditor &editor, CalendarDate calendarDate, const workspace::ProgramState &state,
                  ui::Prompts &prompts, upload::UploadCommand &upload, QWidget &owner);

    void run();

    // The desktop's opener by default (ui::openPage: a box over the main
    // window, or the modal window in front, when it fails); tests look here instead.
    void setPageOpener(PageOpener opener) { m_openPage = std::move(opener); }
    // Through the opener above, for the template preview too.
    void openPage(const std::filesystem::path &page) const { m_openPage(page); }

private:
    void uploadWithItsFiles(QDate month, const QString &pageName);

    diary::EntryEditor &m_editor;
    CalendarDate m_calendarDate;
    const workspace::ProgramState &m_state;
    ui::Prompts &m_prompts;
    upload::UploadCommand &m_upload;
    QWidget &m_owner;
    PageOpener m_openPage;
};

}  // namespace vorendel::output
