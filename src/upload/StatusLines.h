#pragma once

#include "upload/TransferControl.h"

#include <QString>

namespace vorendel::upload {

// What the transfer status window shows, line by line. Every text here
// ends with CR LF, so appending one always finishes a line.

// The line for a state change of the transfer control. State 11 takes a
// second line: four blanks and the description of the failure, so the
// person learns what went wrong (empty when nothing is known).
QString StateLine(int state, const QString &errorDescription = QString());

// The two progress lines of an upload, before the CD and before the SEND.
QString DirectoryChangeLine();
QString FileTransferLine();

// "!!!" + description + "(" + number + ")": a request that could not start.
QString FailureLine(const TransferError &error);

}  // namespace vorendel::upload
