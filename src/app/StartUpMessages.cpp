/*
 * Turns failures met at start into text for the person; nothing here shows a box. Problems from
 * opening a set are gathered into one error box, a set in use gives a warning, and a missing
 * program folder gives only a reason, which the caller frames for the box and for standard error.
 */
#include "app/StartUpMessages.h"

#include "text/windows/FileReasons.h"

#include <QStringList>

#include <cstring>

namespace vorendel::app {

namespace {

QString whatFailed(workspace::OpeningProblem::Step step)
{
    using Step = workspace::OpeningProblem::Step;
    switch (step) {
    case Step::MakeSetFolder:
        return QStringLiteral("セットのフォルダを作れませんでした。");
    case Step::ReadDefaults:
        return QStringLiteral("既定の書式設定 QH.default を読めないため、書式設定は空のまま始めます。");
    case Step::CopyDefaults:
        return QStringLiteral("QH.cfg を作れませんでした。");
    case Step::ReadSettings:
        return QStringLiteral("QH.cfg を読めないため、書式設定は空のまま始めます。QH.cfg は終了時にも上書きしません。");
    }
    // Reached by a step that has no case above: its paragraph then begins with an empty line,
    // followed by the reason.
    return {};
}

}  // namespace

ui::Message openingProblemsMessage(const std::vector<workspace::OpeningProblem> &problems)
{
    QStringList paragraphs;
    // Two problems read: sentence, reason, blank line, sentence, reason. An empty list would give
    // a box without text, so startUp asks for one only when there are problems.
    for (const workspace::OpeningProblem &problem : problems)
        paragraphs.append(whatFailed(problem.step) + QStringLiteral("\r\n") + text::failureReason(problem.failure));
    return ui::errorMessage(paragraphs.join(QStringLiteral("\r\n\r\n")));
}

QString programFolderReason(const Failure &failure)
{
    switch (failure.problem) {
    case Problem::FolderOptionUnresolved:
        // strerror answers in the locale's encoding, hence the conversion from local 8-bit.
        return text::pathReason(failure.path, QString::fromLocal8Bit(std::strerror(failure.systemError)));
    case Problem::NoProgramFolder:
        return QStringLiteral("no folder for the diaries: the program's folder cannot be written, and neither "
                              "XDG_DATA_HOME nor HOME names an absolute folder");
    default:
        return text::failureReason(failure);
    }
}

ui::Message setInUseMessage(const QString &setName)
{
    return {ui::ProgramShortName,
            QStringLiteral("セット「") + setName +
                QStringLiteral("」は、ほかに起動している Vorendel で開いています。\r\n"
                               "同じセットを二つの Vorendel で開くと互いの日記や設定を上書きしてしまうため、"
                               "ここでは開けません。\r\n\r\n"
                               "そちらの Vorendel を終了してから開くか、ほかのセットを選んで下さい。"),
            QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok};
}

}  // namespace vorendel::app
