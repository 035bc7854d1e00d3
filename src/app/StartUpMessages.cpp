#include "app/StartUpMessages.h"

#include <QStringList>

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
    return {};
}

}  // namespace

ui::Message openingProblemsMessage(const std::vector<workspace::OpeningProblem> &problems)
{
    QStringList paragraphs;
    for (const workspace::OpeningProblem &problem : problems)
        paragraphs.append(whatFailed(problem.step) + QStringLiteral("\r\n") + problem.failure.reason);
    return ui::errorMessage(paragraphs.join(QStringLiteral("\r\n\r\n")));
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
