#include "output/windows/ChangedMonthsCommand.h"

#include "diary/EntryEditor.h"
#include "output/windows/RenderReasons.h"
#include "text/windows/FileReasons.h"
#include "output/EveryMonth.h"
#include "output/SitePages.h"
#include "output/windows/OutputCommand.h"
#include "ui/Prompts.h"
#include "upload/ChangedPages.h"
#include "upload/windows/UploadCommand.h"
#include "workspace/ProgramState.h"

namespace vorendel::output {
namespace {

const QString NothingChangedText = QStringLiteral("変更された月はありません。");

// The pages written; the months that failed are named in one box and left out.
std::vector<QString> writtenPages(const std::vector<RenderedMonth> &months, ui::Prompts &prompts, QWidget &owner)
{
    std::vector<QString> pages;
    QString failures;
    for (const RenderedMonth &month : months) {
        if (month.outcome)
            pages.push_back(month.pageName);
        else
            failures += month.pageName + QStringLiteral("：") + renderFailureReason(month.Month.Year, month.Month.Month, month.outcome.failure()) +
                        QStringLiteral("\r\n");
    }
    if (!failures.isEmpty())
        prompts.message(&owner, ui::errorMessage(QStringLiteral("次の月は出力できなかったため、アップロードしません。\r\n") +
                                                 failures));
    return pages;
}

}  // namespace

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
    const Result<std::vector<RenderedMonth>> months =
        renderEveryMonth(m_state.SetFolder, m_state.FormatSettings, pageWeekdayNames());
    if (!months) {
        m_prompts.message(&m_owner, ui::errorMessage(QStringLiteral("セットのフォルダを読めませんでした。\r\n") +
                                                     text::failureReason(months.failure())));
        return;
    }
    const std::vector<QString> pages = writtenPages(months.value(), m_prompts, m_owner);
    reportSitePageFailures(writeSitePages(m_state.SetFolder, m_state.FormatSettings, pageWeekdayNames()), m_prompts,
                           m_owner);
    const Result<upload::UploadRecord> record = upload::readUploadRecord(m_state.SetFolder);
    const Result<std::vector<QString>> changed =
        record ? upload::changedPages(m_state.SetFolder, pages, record.value())
               : Result<std::vector<QString>>(record.failure());
    if (!changed) {
        m_prompts.message(&m_owner, ui::errorMessage(QStringLiteral("アップロードの記録を読めませんでした。\r\n") +
                                                     text::failureReason(changed.failure())));
        return;
    }
    if (changed.value().empty()) {
        m_prompts.message(&m_owner, ui::informationMessage(NothingChangedText));
        return;
    }
    m_upload.uploadPages(changed.value());
}

}  // namespace vorendel::output
