/*
 * Renders a month page or the index through settings not yet saved and shows it from a temporary
 * folder. Both ways follow the same path: make a new folder, render into it, link the set's files
 * beside the page, take over the folder, then call the opener. They share one held folder and one
 * last page, so an index preview replaces a month preview and the other way round. Until a render
 * has succeeded, the previous preview stays untouched.
 */
#include "output/windows/PreviewCommand.h"

#include "output/windows/RenderReasons.h"
#include "output/MonthPageRenderer.h"
#include "output/PreviewFolder.h"
#include "output/SitePages.h"
#include "output/StrayPlaceholders.h"
#include "ui/Prompts.h"

#include <QTemporaryDir>

namespace vorendel::output {
namespace {

// Lists each stray with the template part it stands in, since the same placeholder can be valid in
// one part and not in another.
ui::Message strayPlaceholdersMessage(const std::vector<StrayPlaceholder> &strays)
{
    QString text = QStringLiteral("次の特殊文字は、その部分では置き換えられず、そのままページに出ます：\r\n");
    for (const StrayPlaceholder &stray : strays)
        text += QStringLiteral("  ") + templatePartName(stray.part) + QStringLiteral("：") + stray.placeholder +
                QStringLiteral("\r\n");
    text += QStringLiteral("[OK]を押すとこのままプレビューを表示します。");
    return {ui::ProgramShortName, text, QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok};
}

}  // namespace

// The set folder is copied, so the previews keep to the folder given here even if the caller's
// path changes later.
PreviewCommand::PreviewCommand(OutputCommand::CalendarDate calendarDate, const std::filesystem::path &setFolder,
                               ui::Prompts &prompts, OutputCommand::PageOpener openPage)
    : m_calendarDate(std::move(calendarDate)), m_setFolder(setFolder), m_prompts(prompts),
      m_openPage(std::move(openPage))
{
}

// Defined here, where QTemporaryDir is a complete type; the header just declares it, and the
// unique_ptr member could not delete it there.
PreviewCommand::~PreviewCommand() = default;

// With no strays the first half of the test is true and no box is shown. Otherwise only OK lets
// the preview go on.
bool PreviewCommand::acceptStrayPlaceholders(const settings::FormatSettings &unsaved, QWidget &owner)
{
    const std::vector<StrayPlaceholder> strays = strayPlaceholders(unsaved);
    return strays.empty() || m_prompts.message(&owner, strayPlaceholdersMessage(strays)) == QMessageBox::Ok;
}

void PreviewCommand::run(const settings::FormatSettings &unsaved, QWidget &owner)
{
    if (!acceptStrayPlaceholders(unsaved, owner))
        return;
    // A fresh folder each time: the browser may still show the last page.
    auto folder = std::make_unique<QTemporaryDir>();
    // Checked before the path is used, because an invalid QTemporaryDir has no folder to render
    // into.
    if (!folder->isValid()) {
        m_prompts.message(&owner, ui::errorMessage(QStringLiteral("プレビューを置く一時フォルダを作れませんでした。\r\n") +
                                                   folder->errorString()));
        return;
    }
    const QDate month = m_calendarDate();
    const MonthPageNames names = monthPageNamesFor(month.year(), month.month());
    const std::filesystem::path page = std::filesystem::path(folder->path().toStdString()) / names.pageName.toStdString();
    const Result<QString> rendered =
        renderMonthPageTo(m_setFolder, unsaved, month.year(), month.month(), pageWeekdayNames(), page,
                          pageOptionsOf(m_setFolder));
    // On this return the local folder object goes out of scope and removes its directory, while
    // m_folder and m_lastPage still describe the earlier preview.
    if (!rendered) {
        m_prompts.message(&owner, ui::errorMessage(names.pageName + QStringLiteral(" のプレビューを作れませんでした。\r\n") +
                                                   renderFailureReason(month.year(), month.month(), rendered.failure())));
        return;
    }
    linkSetFolderInto(m_setFolder, page.parent_path(), names.pageName);
    // Assigning destroys the previous QTemporaryDir and with it the folder of the last preview. It
    // must come before the opener: a folder still owned by the local variable would be removed as
    // soon as run() returned.
    m_folder = std::move(folder);
    m_lastPage = page;
    m_openPage(page);
}

// Takes the format settings apart from the unsaved site settings, and asks no question about
// placeholders first.
void PreviewCommand::runIndex(const settings::FormatSettings &format, const settings::SiteSettings &unsaved,
                              QWidget &owner)
{
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        m_prompts.message(&owner, ui::errorMessage(QStringLiteral("プレビューを置く一時フォルダを作れませんでした。\r\n") +
                                                   folder->errorString()));
        return;
    }
    const std::filesystem::path page = std::filesystem::path(folder->path().toStdString()) / IndexPageName.toStdString();
    if (const Status rendered = renderIndexPageTo(m_setFolder, format, unsaved, pageWeekdayNames(), page); !rendered) {
        m_prompts.message(&owner, ui::errorMessage(IndexPageName + QStringLiteral(" のプレビューを作れませんでした。\r\n") +
                                                   sitePageFailureReason(rendered.failure())));
        return;
    }
    linkSetFolderInto(m_setFolder, page.parent_path(), IndexPageName);
    // Replaces whichever preview was held before, month or index, once the new index page is
    // complete.
    m_folder = std::move(folder);
    m_lastPage = page;
    m_openPage(page);
}

}  // namespace vorendel::output
