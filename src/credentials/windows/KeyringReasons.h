#pragma once

#include "base/Result.h"

#include <QString>

namespace vorendel::credentials {

// The reason of a failure of the password store: the keyring's own words
// come after ours. Other failures in the words of failureReason.
QString storeFailureReason(const Failure &failure);

}  // namespace vorendel::credentials
