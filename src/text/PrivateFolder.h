#pragma once

#include "base/Result.h"

#include <filesystem>

namespace vorendel::text {

// Makes one folder that only its owner may enter (0700, whatever the
// umask lets through besides): the program folder, a set folder and its
// month folders hold diaries that the other people on the machine must
// not read. A folder that is there already fails with EEXIST and keeps
// its mode; the caller decides whether that is a failure.
Status makePrivateFolder(const std::filesystem::path &folder);

}  // namespace vorendel::text
