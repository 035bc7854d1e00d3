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

}  // namespace vorendel::app
