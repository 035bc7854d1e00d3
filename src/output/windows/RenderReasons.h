#pragma once

#include "base/Result.h"

#include <QString>

namespace vorendel::output {

// Why a month page was not written, in the words the person reads: the
// output command shows the reason under its own first line, vorendel-render
// prints it after the page name. Each is one line. QtCore only, so that
// vorendel-render builds it in too. `year` and `month` are the month asked
// for; the failure is what the renderer gave.
QString renderFailureReason(int year, int month, const Failure &failure);

// Why index.html or atom.xml was not written, in the same words: an entry
// that could not be read is named by its day, as for its month page.
QString sitePageFailureReason(const Failure &failure);

}  // namespace vorendel::output
