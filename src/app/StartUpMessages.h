#pragma once

#include "ui/Prompts.h"
#include "workspace/Workspace.h"

#include <vector>

namespace vorendel::app {

// The one box that tells the person what went wrong while the set was
// opened, every problem in its own paragraph.
ui::Message openingProblemsMessage(const std::vector<workspace::OpeningProblem> &problems);

// Why no program folder could be had: said on standard error and in the box.
QString programFolderReason(const Failure &failure);

// The set chosen is open in another running copy of the program.
ui::Message setInUseMessage(const QString &setName);

}  // namespace vorendel::app
