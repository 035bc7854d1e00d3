#pragma once

#include "base/Result.h"

#include <cstring>
#include <ostream>
#include <string>

namespace vorendel {

// A failure's data in one line, for a test's own diagnostics.
inline std::string failureText(const Failure &failure)
{
    std::string text = "problem " + std::to_string(static_cast<int>(failure.problem));
    if (!failure.path.empty())
        text += " path " + failure.path.string();
    if (failure.systemError != 0)
        text += " errno " + std::to_string(failure.systemError) + " (" + std::strerror(failure.systemError) + ")";
    if (failure.transferCode != 0)
        text += " transfer " + std::to_string(failure.transferCode);
    if (failure.serverCode != 0)
        text += " server " + std::to_string(failure.serverCode);
    if (!failure.peerText.isEmpty())
        text += " \"" + failure.peerText.toStdString() + "\"";
    return text;
}

// How GoogleTest shows a failure that differs from the one expected.
inline void PrintTo(const Failure &failure, std::ostream *out)
{
    *out << failureText(failure);
}

}  // namespace vorendel
