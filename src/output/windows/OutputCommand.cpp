/*
 * Writes the page of the month selected on the calendar and then leads the person through the
 * offers to open and to upload it. Control runs one way: save the entry, render the month, write
 * the index and feed, ask about opening, ask about uploading. A failed save or render stops it,
 * but a failed index or feed is merely reported. The upload goes through a publication worked out
 * from the upload record, with the upload of the single page to fall back on.
 */
#include "output/windows/OutputCommand.h"

#include "diary/EntryEditor.h"
#include "diary/windows/PicturePageCopies.h"
#include "output/MonthPageRenderer.h"
#include "output/SitePages.h"
#include "output/SitePublication.h"
#include "upload/ChangedPages.h"
#include "output/windows/RenderReasons.h"
#include "ui/PageOpener.h"
#include "ui/Prompts.h"
#include "upload/windows/UploadCommand.h"
#include "workspace/ProgramState.h"

namespace vorendel::output {
namespace {

// The Retry button stands for opening the page, as the text tells the person; run() compares the
// answer with QMessageBox::Retry, so the button and that test must change together.
ui::Message reportMessage(const QString &pageName)
{
    return {ui::ProgramShortName,
            QStringLiteral("出力完了：") + pageName + QStringLiteral("\r\n「再試行」でそのファイルを開きます。"),
            QMessageBox::Information, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry};
}

ui::Message uploadQuestion()
{
    return {ui::ProgramShortName, QStringLiteral("[OK]を押すとこのファイルをアップロードします。"), QMessageBox::NoIcon,
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok};
}

// Builds the page name from the month because a failed render returns no name to show.
ui::Message renderFailedMessage(QDate month, const Failure &failure)
{
    return ui::errorMessage(monthPageNamesFor(month.year(), month.month()).pageName +
                            QStringLiteral(" を出力できませんでした。\r\n") +
                            renderFailureReason(month.year(), month.month(), failure));
}

}  // namespace

// Shared with the changed months command. Pages in a state other than Failed are passed over in
// silence, and outcome.failure() is read just for the failed ones.
void reportSitePageFailures(const SitePages &pages, ui::Prompts &prompts, QWidget &owner)
{
    QString failures;
    for (const SitePage &page : {pages.index, pages.feed})
        if (page.state == SitePageState::Failed)
            failures += page.pageName + QStringLiteral("：") + sitePageFailureReason(page.outcome.failure()) +
                        QStringLiteral("\r\n");
    if (!failures.isEmpty())
        prompts.message(&owner, ui::errorMessage(QStringLiteral("次のファイルを出力できませんでした。\r\n") + failures));
}

// The default opener captures this and reads the owner and prompts when it is called, so a copy of
// it handed elsewhere must not be used after this command is gone. setPageOpener replaces it
// whole.
OutputCommand::OutputCommand(diary::EntryEditor &editor, CalendarDate calendarDate,
                             const workspace::ProgramState &state, ui::Prompts &prompts, upload::UploadCommand &upload,
                             QWidget &owner)
    : m_editor(editor), m_calendarDate(std::move(calendarDate)), m_state(state), m_prompts(prompts), m_upload(upload),
      m_owner(owner), m_openPage([this](const std::filesystem::path &page) { ui::openPage(&m_owner, page, m_prompts); })
{
}

void OutputCommand::run()
{
    // Saves the edits so they are in the page, and brings the calendar back
    // to CurrentDate; when that fails the person has been told already.
    if (!m_editor.SelectDate(m_editor.CurrentDate()).ok())
        return;
    // Asked for after SelectDate, which can move the calendar; read earlier, it could give the
    // month of a date the calendar is about to leave.
    const QDate month = m_calendarDate();
    // Done before rendering, so that picture copies gone missing are back when the page pointing
    // at them is written.
    diary::ensurePageCopiesOfSet(m_state.SetFolder);
    const Result<QString> page =
        RenderMonthPage(m_state.SetFolder, m_state.FormatSettings, month.year(), month.month(), pageWeekdayNames(),
                        pageOptionsOf(m_state.SetFolder));
    // Without a month page there is nothing to open or upload, so the index and feed are left as
    // they are too.
    if (!page) {
        m_prompts.message(&m_owner,
                          renderFailedMessage(month, page.failure()));
        return;
    }
    // The index lists the month and the feed its newest entries.
    reportSitePageFailures(writeSitePages(m_state.SetFolder, m_state.FormatSettings, pageWeekdayNames()), m_prompts,
                           m_owner);
    const QString &pageName = page.value();
    // Either answer leads on to the upload question; Retry just opens the page first.
    if (m_prompts.message(&m_owner, reportMessage(pageName)) == QMessageBox::Retry)
        m_openPage(m_state.SetFolder / pageName.toStdString());
    const settings::FtpSettings &ftp = m_state.FtpSettings;
    if (!(ftp.UseFTP && ftp.AutoUpload))
        return;
    // Anything but OK, closing the box included, leaves the page written and not uploaded.
    if (m_prompts.message(&m_owner, uploadQuestion()) != QMessageBox::Ok)
        return;
    uploadWithItsFiles(month, pageName);
}

// The page goes as it always has; its new or changed pictures go before
// it, and the index and the feed after it when the set folder has them,
// in one run as the changed months go.
void OutputCommand::uploadWithItsFiles(QDate month, const QString &pageName)
{
    const Result<upload::UploadRecord> record = upload::readUploadRecord(m_state.SetFolder);
    // The status is success because run() returns early when the render fails, so this is reached
    // with a written page.
    const RenderedMonth rendered{pageName, SetMonth{month.year(), month.month()}, Status::success()};
    const Result<SitePublication> run =
        record ? sitePublication(m_state.SetFolder, {rendered},
                                 [&](const std::vector<QString> &files) -> Result<std::vector<QString>> {
                                     // A list holding exactly this page is handed back uncompared,
                                     // so the page goes up even when its bytes match the record.
                                     // Other lists, such as pictures or the index, are cut down to
                                     // what changed.
                                     if (files == std::vector<QString>{pageName})
                                         return files;
                                     return upload::changedPages(m_state.SetFolder, files, record.value());
                                 })
               : Result<SitePublication>(record.failure());
    // Covers an unreadable record, a failed publication and a publication of the page alone: in
    // these cases the page is sent by itself and no box about the record appears. The order of the
    // test matters, since run.value() may be read only when run succeeded.
    if (!run || run.value().files == std::vector<QString>{pageName}) {
        m_upload.uploadPage(pageName);
        return;
    }
    m_upload.uploadPages(run.value().files, run.value().needs);
}

}  // namespace vorendel::output
