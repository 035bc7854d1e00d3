#pragma once

#include "ui/Prompts.h"
#include "upload/TrustQuestions.h"

namespace vorendel::upload {

// The box that asks whether to accept an SSH server's host key that
// known_hosts does not list; PromptedTrustQuestions shows it.
ui::Message hostKeyQuestionMessage(const UnknownHostKey &key);

}  // namespace vorendel::upload
