#pragma once

#include "output/windows/OutputCommand.h"
#include "settings/FormatSettings.h"
#include "settings/SiteSettings.h"

#include <QDate>

#include <filesystem>
#include <memory>

class QTemporaryDir;
class QWidget;

namespace vorendel::ui {
class Prompts;
}

namespace vorendel::output {

// The format settings window's preview: the month shown on the main
// window's calendar, rendered through templates not yet saved into a page
// in a temporary folder of its own, and handed to the browser. The entries
// are read from the set folder; nothing of the set is written. The folder
// links to what the set folder holds, so the page's relative links work. Placeholders
// that would stay in the page unreplaced are named first, with the choice
// to go on or not.
class PreviewCommand final {
public:
    PreviewCommand(OutputCommand::CalendarDate calendarDate, const std::filesystem::path &setFolder,
                   ui::Prompts &prompts, OutputCommand::PageOpener openPage);
    ~PreviewCommand();

    // The boxes stand over owner, the format settings window.
    void run(const settings::FormatSettings &unsaved, QWidget &owner);

    // The index page through site settings not yet saved (the set's format
    // settings giving its order), into a temporary folder of its own beside
    // links to the set's files, so its links to the month pages lead there;
    // handed to the browser like the month's preview.
    void runIndex(const settings::FormatSettings &format, const settings::SiteSettings &unsaved, QWidget &owner);

    // The page of the last preview; empty before the first. It lives until
    // the next preview or the end of this command.
    std::filesystem::path lastPage() const { return m_lastPage; }

private:
    bool acceptStrayPlaceholders(const settings::FormatSettings &unsaved, QWidget &owner);

    OutputCommand::CalendarDate m_calendarDate;
    std::filesystem::path m_setFolder;
    ui::Prompts &m_prompts;
    OutputCommand::PageOpener m_openPage;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::filesystem::path m_lastPage;
};

}  // namespace vorendel::output
