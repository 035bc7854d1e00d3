#pragma once

#include "settings/FtpSettingsKeeper.h"

#include <QString>

namespace vorendel::settings {

// What the person reads after a step of the FTP settings keeper; empty when
// that part of the step went well (then no box is shown).
QString storeProblemText(const FtpKeepingReport &report);
QString fileProblemText(const FtpKeepingReport &report);

}  // namespace vorendel::settings
