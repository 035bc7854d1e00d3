#pragma once

#include "base/Result.h"
#include "ui/Prompts.h"

namespace vorendel::history {

// A save point's version could not be made; the entry is saved all the same.
ui::Message historyNotRecordedMessage(const Failure &failure);

// The versions of the shown day could not be listed.
ui::Message historyUnreadableMessage(const Failure &failure);

}  // namespace vorendel::history
