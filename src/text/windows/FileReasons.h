#pragma once

#include "base/Result.h"

#include <QString>

#include <filesystem>

namespace vorendel::text {

// The words every front end (the windows, vorendel-render) uses for a
// failure of a file or folder. QtCore only, so vorendel-render shows the
// same words as the windows.

// "path: reason", the way every failure of a file or folder names it.
QString pathReason(const std::filesystem::path &path, const QString &reason);

// Why the failed call that set errno failed, in plain Japanese for the
// failures a diary's files meet (ENOENT, EACCES, ENOSPC, ...), in the
// system's words otherwise.
QString systemWords(int errorNumber);

// Why a FIFO, a socket or a device where a file belongs is neither read nor
// replaced (Problem::NotARegularFile).
QString notARegularFileWords();

// The reason of a failure that the subsystem showing it has no words of its
// own for: the system's ("path: reason"), the code page's, or a peer's own
// words (after the path, when the failure names one).
QString failureReason(const Failure &failure);

}  // namespace vorendel::text
