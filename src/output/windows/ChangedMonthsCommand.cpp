/*
 * Brings a set's pages up to date on disk and sends the ones that differ from its upload record.
 * The steps depend on their order: the shown entry is saved and the picture copies are restored
 * before the months are rendered, and the index and feed are written before the files are compared
 * with the record. A month that fails to render is reported and the run goes on, while an
 * unreadable set folder or upload record ends it before the upload command is reached.
 */
#include "output/windows/ChangedMonthsCommand.h"

#include "diary/EntryEditor.h"
#include "output/windows/RenderReasons.h"
#include "text/windows/FileReasons.h"
#include "diary/windows/PicturePageCopies.h"
#include "output/EveryMonth.h"
#include "output/SitePages.h"
#include "output/SitePublication.h"
#include "output/windows/OutputCommand.h"
#include "ui/Prompts.h"
#include "upload/ChangedPages.h"
#include "upload/windows/UploadCommand.h"
#include "workspace/ProgramState.h"

namespace vorendel::output {
namespace {

const QString NothingChangedText = QStringLiteral("変更された月はありません。");

// The months that failed are named in one box and left out.
void tellFailedMonths(const std::vector<RenderedMonth> &months, ui::Prompts &prompts, QWidget &owner)
{
    QString failures;
    for (const RenderedMonth &month : months) {
        if (!month.outcome)
            failures += month.pageName + QStringLiteral("：") + renderFailureReason(month.Month.Year, month.Month.Month, month.outcome.failure()) +
                        QStringLiteral("\r\n");
    }
    // One box holds a line per failed month, so three failures still ask for a single click; with
    // no failure the string stays empty and no box appears.
    if (!failures.isEmpty())
        prompts.message(&owner, ui::errorMessage(QStringLiteral("次の月は出力できなかったため、アップロードしません。\r\n") +
                                                 failures));
}

}  // namespace

// Keeps references, so the objects passed in must outlive the command. The set folder and format
// settings are read from state during run(), not copied here.
ChangedMonthsCommand::ChangedMonthsCommand(diary::EntryEditor &editor, const workspace::ProgramState &state,
                                           ui::Prompts &prompts, upload::UploadCommand &upload, QWidget &owner)
    : m_editor(editor), m_state(state), m_prompts(prompts), m_upload(upload), m_owner(owner)
{
}

void ChangedMonthsCommand::run()
{
    // The pages are to hold the latest edits, as HTML出力's page does.
    if (!m_editor.SelectDate(m_editor.CurrentDate()).ok())
        return;
    // A page copy gone missing is made again before the pages point at it.
    diary::ensurePageCopiesOfSet(m_state.SetFolder);

    // A failure at this level means there is no list of months at all. One month's failure travels
    // inside its own RenderedMonth, so it does not end up in the branch below.
    const Result<std::vector<RenderedMonth>> months =
        renderEveryMonth(m_state.SetFolder, m_state.FormatSettings, pageWeekdayNames());
    if (!months) {
        m_prompts.message(&m_owner, ui::errorMessage(QStringLiteral("セットのフォルダを読めませんでした。\r\n") +
                                                     text::failureReason(months.failure())));
        return;
    }
    // Neither of these two reports ends the run: the months that did render still go on to the
    // comparison.
    tellFailedMonths(months.value(), m_prompts, m_owner);
    reportSitePageFailures(writeSitePages(m_state.SetFolder, m_state.FormatSettings, pageWeekdayNames()), m_prompts,
                           m_owner);
    const Result<upload::UploadRecord> record = upload::readUploadRecord(m_state.SetFolder);
    // A record that could not be read becomes a failed publication, so the one check below covers
    // both failures. The lambda uses record.value() and is built only on the branch where the
    // record holds one.
    const Result<SitePublication> run =
        record ? sitePublication(m_state.SetFolder, months.value(),
                                 [&](const std::vector<QString> &files) {
                                     return upload::changedPages(m_state.SetFolder, files, record.value());
                                 })
               : Result<SitePublication>(record.failure());
    if (!run) {
        m_prompts.message(&m_owner, ui::errorMessage(QStringLiteral("アップロードの記録を読めませんでした。\r\n") +
                                                     text::failureReason(run.failure())));
        return;
    }
    // Returning here keeps the upload command out of it, so an unchanged set opens no connection.
    if (run.value().files.empty()) {
        m_prompts.message(&m_owner, ui::informationMessage(NothingChangedText));
        return;
    }
    m_upload.uploadPages(run.value().files, run.value().needs);
}

}  // namespace vorendel::output
