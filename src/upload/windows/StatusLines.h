#pragma once

#include "base/Result.h"

#include <QString>

namespace vorendel::upload {

// What the upload tells the person: the lines of the transfer status
// window, the failures among them in Japanese. Every text here ends with
// CR LF, so appending one always finishes a line.

// The line for a state change of the transfer control. State 11 takes a
// second line: four blanks and what went wrong in the request that has just
// ended (nothing when no failure is known).
QString stateLine(int state, const Status &outcome = Status::success());

// The two progress lines of an upload, before the CD and before the SEND.
QString directoryChangeLine();
QString fileTransferLine();

// "3 / 12: 200404.html": where a run of several pages stands, before each page's lines.
QString pageProgressLine(int number, int total, const QString &fileName);

// The note of a server that neither tells a page's mode nor lets it be set,
// so a replaced page takes the mode of new files there.
QString pageModeNotKeptLine();

// "!!!" + description + "(" + code + ")": a request that could not start.
QString failureLine(const Failure &failure);

// "!!!" + why the upload record could not be written + "(" + errno + ")":
// the page landed all the same.
QString recordFailureLine(const Failure &failure);

// What went wrong in a transfer, as the person reads it: a plain Japanese
// sentence for the failure's code, with the server's refusal when it gave
// one, or the local file's "path: reason". No line end.
QString failureDescription(const Failure &failure);

}  // namespace vorendel::upload
