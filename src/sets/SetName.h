#pragma once

#include "base/Result.h"

#include <QString>

namespace vorendel::sets {

// A set name becomes one folder name beside the program. Fails with the
// reason why the name cannot be one (the person reads it), succeeds when it
// can. The empty name is not judged here: an empty input box means "cancel".
Status checkSetName(const QString &name);

// A non-empty name that can safely name a folder inside the program folder.
bool isUsableSetName(const QString &name);

}  // namespace vorendel::sets
